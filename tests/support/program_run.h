// A program run whole under the headless host. It runs in a folder of its own, where the
// script's relative file names (dumps, palettes, texts) land and the program keeps its data
// files; the script, the state report and what it prints are kept apart from them.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc.h"
#include "platform/process.h"
#include "tests/support/files.h"
#include "tests/support/machine.h"
#include "tests/support/temp_folder.h"

namespace support {

class ProgramRun {
 public:
  using Main = int (*)(int, char**);
  // The program's main in this process: the machine, its host and the program's globals
  // stay as the run left them for the test to read, up to the next run.
  explicit ProgramRun(Main main) : main_(main) {}
  // The program file as a process of its own, with a temporary folder of its own.
  explicit ProgramRun(std::string exe) : exe_(std::move(exe)) {}

  // Runs the script with the program's arguments. Returns the exit status: 124 when the
  // script ran out first, -1 when the process did not exit.
  int run(const std::string& script, const std::vector<std::string>& args = {}) {
    write_file(own_.file("script"), script);
    std::filesystem::remove(own_.file("state"));
    const int status = main_ ? run_here(script, args) : run_process(args);
    state_ = read_file(own_.file("state"));
    return status;
  }

  // The program file with these arguments alone and no script, as from a shell, standard
  // input from the file `input` of the folder (none: nothing). Returns the exit status.
  int run_command(const std::vector<std::string>& args, const std::string& input = "") {
    state_.clear();
    return shell(args, input.empty() ? "/dev/null" : input);
  }

  const std::string& state() const { return state_; }      // the state report
  const std::string& printed() const { return printed_; }  // standard output
  const std::string& errors() const { return errors_; }    // standard error
  // A file of the program's folder, such as a dump.
  std::string file(const std::string& name) const { return folder_.file(name); }
  std::string read(const std::string& name) const { return read_file(file(name)); }
  std::vector<uint8_t> bytes(const std::string& name) const { return read_bytes(file(name)); }
  const TempFolder& folder() const { return folder_; }
  // What the process left in its temporary folder.
  std::vector<std::string> left_in_temp() const { return file_names(own_.file("tmp")); }
  // The host of the last run in this process.
  pc::HeadlessHost& host() const { return machine_.host(); }

 private:
  static std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }

  int run_process(const std::vector<std::string>& args) {
    std::vector<std::string> words{"--host=headless", "--script=" + own_.file("script"),
                                   "--state=" + own_.file("state")};
    words.insert(words.end(), args.begin(), args.end());
    return shell(words, "/dev/null");
  }

  // The program file in its folder with its own TMPDIR; input is a file name there.
  int shell(const std::vector<std::string>& args, const std::string& input) {
    std::filesystem::create_directories(own_.file("tmp"));
    std::string cmd = "cd " + quoted(folder_.path()) + " && TMPDIR=" + quoted(own_.file("tmp")) +
                      " " + quoted(exe_);
    for (const std::string& a : args) cmd += " " + quoted(a);
    cmd +=
        " <" + quoted(input) + " >" + quoted(own_.file("out")) + " 2>" + quoted(own_.file("err"));
    const int status = std::system(cmd.c_str());
    printed_ = read_file(own_.file("out"));
    errors_ = read_file(own_.file("err"));
    // A sanitized build reports there, whatever the status.
    EXPECT_EQ(errors_.find("Sanitizer:"), std::string::npos) << errors_;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // As pc::run does it, on a host that outlives the run.
  int run_here(const std::string& script, const std::vector<std::string>& args) {
    machine_.start(script);
    if (!machine_) return -1;
    machine_.host().set_state_file(own_.file("state"));
    std::vector<std::string> words{"program"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = 0;
    try {
      status = main_(int(words.size()), argv.data());
    } catch (const pc::Quit& q) {
      status = q.status;
    } catch (const pc::ProgramExit& e) {
      status = e.code;
    }
    machine_.host().finish(status);
    errors_ = testing::internal::GetCapturedStderr();
    printed_ = testing::internal::GetCapturedStdout();
    std::filesystem::current_path(home);
    pc::remove_temp_dir();
    return status;
  }

  Main main_ = nullptr;
  std::string exe_;
  TempFolder folder_, own_;
  ScopedMachine machine_;
  std::string state_, printed_, errors_;
};

}  // namespace support
