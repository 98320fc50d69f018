// The data at the end of the program file, found again in its ELF section after a strip.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/pc.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// An ELF64 file: a section `name` holding `section`, then `tail` after the section headers;
// or, `last`, the section after the headers, as the file's tail.
std::string elf_file(const char* name, const std::string& section, const std::string& tail,
                     bool last = false) {
  const std::string names = std::string("\0.shstrtab\0", 11) + name + '\0';
  Elf64_Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = ELFCLASS64;
  eh.e_shentsize = sizeof(Elf64_Shdr);
  eh.e_shnum = 3;
  eh.e_shstrndx = 1;
  eh.e_shoff = sizeof eh + names.size() + (last ? 0 : section.size());
  Elf64_Shdr sh[3]{};
  sh[1].sh_name = 1;
  sh[1].sh_offset = sizeof eh;
  sh[1].sh_size = names.size();
  sh[2].sh_name = 11;
  sh[2].sh_offset = sizeof eh + names.size() + (last ? sizeof sh : 0);
  sh[2].sh_size = section.size();
  const std::string head = std::string(reinterpret_cast<const char*>(&eh), sizeof eh) + names;
  const std::string headers(reinterpret_cast<const char*>(sh), sizeof sh);
  return last ? head + headers + section : head + section + headers + tail;
}

TEST(TailData, TheFileItselfUnlessItsTailWasCutOffAndTheSectionKeepsIt) {
  const std::string data = "picture!";
  struct Case {
    const char* name;
    std::string file;
    bool copied;  // the section's copy is used
  } cases[] = {
      {"tail in place", elf_file(".splash", data, data), false},
      {"the section is the tail", elf_file(".splash", data, "", true), false},
      {"tail cut off", elf_file(".splash", data, ""), true},
      {"other bytes at the end", elf_file(".splash", data, "PICTURE!"), true},
      {"section of another size", elf_file(".splash", data + "?", ""), false},
      {"no such section", elf_file(".splosh", data, ""), false},
      {"no ELF", data, false},
  };
  const support::TempFolder dir;
  const fs::path file = dir.file("tail_data_test.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::write_file(file, c.file);
    const std::string got = pc::tail_data_file(file.string(), ".splash", data.size());
    if (c.copied) {
      EXPECT_NE(got, file.string());
      EXPECT_EQ(support::read_file(got), data);
    } else {
      EXPECT_EQ(got, file.string());
    }
  }
  EXPECT_EQ(pc::tail_data_file((file.string() + ".missing"), ".splash", data.size()),
            file.string() + ".missing");
}

}  // namespace
