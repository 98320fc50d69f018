// The web build has no giflib: a capture refuses to start.
#include "platform/hosts/gif_capture.h"

namespace pc {

GifCapture::~GifCapture() = default;

bool GifCapture::start(const Machine&, const std::string& path, int, MachineTime,
                       std::string& error) {
  error = "cannot write " + path + ": this build has no GIF capture";
  return false;
}

void GifCapture::sample(const Machine&, MachineTime) {}

bool GifCapture::stop(MachineTime) {
  return false;
}

}  // namespace pc
