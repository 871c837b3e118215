// Opening a video file far enough to know that it can be played: a container
// the demuxer reads, a video stream with a decoder, and the length.
#pragma once

#include <string>

namespace qv::video {

struct VideoProbe {
  bool ok = false;
  std::string error;     // why the file cannot be played, when not ok
  double seconds = 0;    // the container's duration (0 when it does not say)
  int width = 0, height = 0;
  bool hassound = false;
};

VideoProbe probevideo(const std::string& path);

}  // namespace qv::video
