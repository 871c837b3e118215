// What a 1280 x 720 H.264 video with AAC sound (4 Mbit/s, as a game's film)
// costs to play: the CPU time of the whole process (decoder thread, picture
// conversion, upload into the streaming texture, the quad over a 1280 x 720
// window drawn to the finished frame, its sound mixed) on one core, less that
// of the same frames without the video, as a share of the video's own length.
// The video is made by ffmpeg in the set-up; the frames follow a 60 Hz display
// on a virtual clock, in lock-step with the decoder.
#include <epoxy/gl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tests/support/scratchfolder.h"
#include "figure.h"
#include "host/videowindow.h"
#include "offscreengl.h"
#include "platform/audio.h"
#include "platform/glcanvas.h"
#include "platform/imagelist.h"
#include "platform/monotonicclock.h"

extern char** environ;

namespace {

using namespace qv;

constexpr int width = 1280, height = 720;
constexpr int displayrate = 60;

double cpuseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The frames of the file's length, each cleared, drawn with the video when
// withvideo, finished, and a display frame of sound mixed; the CPU seconds
// they took.
double play(const std::string& file, Canvas& canvas, bool withvideo, double& length) {
  ManualClock clock;
  VideoWindow video(clock, true);
  std::vector<float> sound(2 * audio::mixrate / displayrate);
  const double before = cpuseconds();
  const VideoStart started = video.start(file);
  if (!started.ok) {
    std::fprintf(stderr, "video: %s\n", started.error.c_str());
    return -1;
  }
  length = started.seconds;
  if (!withvideo) video.stop();
  const TRect viewport{0, 0, width, height};
  for (int frame = 1; frame <= length * displayrate; ++frame) {
    clock.set(static_cast<double>(frame) / displayrate);
    canvas.beginwindow(0xFF000000u, true);
    video.draw(canvas, viewport);
    canvas.flush();
    glFinish();
    audio::render(sound.data(), sound.size() / 2);
  }
  video.stop();
  return cpuseconds() - before;
}

}  // namespace

int main() {
  // One core for every thread of the process, the decoder's too.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
  sched_setaffinity(0, sizeof one, &one);

  const test::ScratchFolder folder;
  const std::string file = folder.file("clip.mp4");
  const bool made = run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f",
                         "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=6", "-f", "lavfi",
                         "-i", "sine=frequency=440:sample_rate=44100:duration=6", "-vf",
                         "noise=alls=12:allf=t", "-c:v", "libx264", "-preset", "fast", "-b:v", "4M",
                         "-maxrate", "4M", "-bufsize", "8M", "-pix_fmt", "yuv420p", "-c:a",
                         "aac", "-shortest", file});
  if (!made) {
    std::fprintf(stderr, "video: ffmpeg could not make the video\n");
    return 1;
  }

  figure::OffscreenGl gl = figure::offscreengl(imagelist(), width, height, "video");
  const bool sound = gl && audio::init(audio::Output::buffer);
  if (gl && !sound) std::fprintf(stderr, "video: %s\n", audio::lasterror().c_str());
  if (!sound) {
    return 1;
  }
  auto& canvas = gl.canvas;
  audio::start();
  std::vector<double> shares;
  for (int i = 0; i < 3; ++i) {
    double length = 0;
    const double plain = play(file, *canvas, false, length);
    const double cpu = play(file, *canvas, true, length);
    if (plain < 0 || cpu < 0 || length <= 0) break;
    shares.push_back((cpu - plain) / length);
  }
  audio::shutdown();
  canvas.reset();
  if (shares.empty()) return 1;
  figure::print("video", figure::median(shares), 0.3);
  return 0;
}
