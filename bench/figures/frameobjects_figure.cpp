// What each object with an image of its own adds to a frame's processor time
// on the OpenGL canvas: a 640 x 480 room with K objects of 64 x 64, each its
// own image, drawn as the player draws a frame (composed into the window from
// the scene and interface targets, the room drawn into the scene target),
// against a plain GL loop that binds each object's texture and draws one quad
// for it. The figure is the ratio of the two slopes between few and many
// objects, with the draws and state changes a frame takes.
#include <epoxy/gl.h>
#include <time.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "figure.h"
#include "gamedata/mainvars.h"
#include "host/compose.h"
#include "host/device.h"
#include "offscreengl.h"
#include "platform/glcanvas.h"
#include "platform/imagelist.h"
#include "screenstate.h"

namespace {

constexpr int width = 640, height = 480, side = 64;
constexpr int few = 16, many = 200;
constexpr int frames = 30;
constexpr std::uint32_t white = 0xFFFFFFFFu;

// Processor time of the whole process (the driver's threads too).
double processseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class F>
double cputime(F&& f) {
  const double t0 = processseconds();
  f();
  return processseconds() - t0;
}

qv::Image objectimage(int k) {
  qv::Image img(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool edge = x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
      const std::uint32_t colour = static_cast<std::uint32_t>(k) * 2654435761u >> 8;
      img.setargb(x, y, (edge ? 0x80u : 0xFFu) << 24 | colour);
    }
  return img;
}

qv::Quad place(int k) {
  return qv::boundsquad(static_cast<float>(k * 37 % (width - side)),
                        static_cast<float>(k * 53 % (height - side)), side, side);
}

// The plain loop: one texture per object, one quad each from a buffer made once.
class PlainLoop {
 public:
  explicit PlainLoop(const std::vector<qv::Image>& images) {
    const char* vs = "#version 330 core\nlayout(location=0) in vec2 p;"
                     "layout(location=1) in vec2 uv;"
                     "out vec2 f; void main(){ f = uv; gl_Position = vec4(p / vec2(320.0, -240.0)"
                     " + vec2(-1.0, 1.0), 0.0, 1.0); }";
    const char* fs = "#version 330 core\nin vec2 f; uniform sampler2D t; out vec4 o;"
                     "void main(){ o = texture(t, f); }";
    program_ = glCreateProgram();
    for (auto [kind, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
      const GLuint sh = glCreateShader(kind);
      glShaderSource(sh, 1, &src, nullptr);
      glCompileShader(sh);
      glAttachShader(program_, sh);
      glDeleteShader(sh);
    }
    glLinkProgram(program_);
    std::vector<float> v;
    for (std::size_t k = 0; k < images.size(); ++k) {
      const qv::Quad q = place(static_cast<int>(k));
      const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int i : {0, 1, 2, 0, 2, 3}) v.insert(v.end(), {q[i].x, q[i].y, uv[i][0], uv[i][1]});
      GLuint t = 0;
      glGenTextures(1, &t);
      glBindTexture(GL_TEXTURE_2D, t);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   images[k].pixels.data());
      textures_.push_back(t);
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
  }
  ~PlainLoop() {
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
  }
  void draw(int count) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindSampler(0, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int k = 0; k < count; ++k) {
      glBindTexture(GL_TEXTURE_2D, textures_[static_cast<std::size_t>(k)]);
      glDrawArrays(GL_TRIANGLES, 6 * k, 6);
    }
  }

 private:
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  std::vector<GLuint> textures_;
};

}  // namespace

int main() {
  qv::ImageList images;
  qv::figure::OffscreenGl gl = qv::figure::offscreengl(images, width, height, "frameobjects");
  if (!gl) return 1;
  auto& window = gl.window;
  auto& canvas = gl.canvas;
  qv::figure::ingamescreen(width, height);
  qv::createrendertargets(*canvas);

  qv::Image room(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      room.setargb(x, y, 0xFF405060u ^ static_cast<std::uint32_t>((x ^ y) & 0x1F));
  const int background = images.add(room, "room", false);
  std::vector<qv::Image> pictures;
  std::vector<int> objects;
  for (int k = 0; k < many; ++k) {
    pictures.push_back(objectimage(k));
    objects.push_back(images.add(pictures.back(), "object" + std::to_string(k), false));
  }

  auto frame = [&](int count) {
    canvas->beginwindow(0xFF000000u, true);
    qv::composeframe(*canvas);
    canvas->begintarget(qv::mv.scenetarget + qv::mv.frameparity, 0, true);
    canvas->useimage(background, qv::rectquad(0, 0, width, height));
    canvas->texmap(qv::rectquad(0, 0, width, height), qv::colors4(white), qv::beNormal);
    for (int k = 0; k < count; ++k) {
      canvas->useimage(objects[static_cast<std::size_t>(k)], qv::rectquad(0, 0, side, side));
      canvas->texmap(place(k), qv::colors4(white), qv::beNormal);
    }
    canvas->begintarget(qv::mv.overlaytarget + qv::mv.frameparity, 0, true);
    canvas->flush();
    glFinish();
    window->present();
  };
  PlainLoop plain(pictures);
  auto loop = [&](int count) {
    plain.draw(count);
    glFinish();
    window->present();
  };

  // Uploads, target storage and the driver's shader variants come first.
  for (int i = 0; i < 3; ++i) {
    frame(many);
    loop(many);
  }
  const qv::GlCanvas::DrawCounts before = canvas->drawcounts();
  frame(many);
  const qv::GlCanvas::DrawCounts after = canvas->drawcounts();

  // Medians of each of the four, taken in turn so that a busy machine slows all alike.
  std::vector<double> pf, pm, lf, lm;
  for (int i = 0; i < frames; ++i) {
    pf.push_back(cputime([&] { frame(few); }));
    lf.push_back(cputime([&] { loop(few); }));
    pm.push_back(cputime([&] { frame(many); }));
    lm.push_back(cputime([&] { loop(many); }));
  }
  using qv::figure::median;
  const double playerslope = (median(pm) - median(pf)) / (many - few);
  const double loopslope = (median(lm) - median(lf)) / (many - few);
  std::printf("frameobjects: %d objects, %lld draws and %lld state changes a frame; "
              "%.3f ms an object against %.3f ms\n",
              many, after.draws - before.draws, after.statechanges - before.statechanges,
              playerslope * 1e3, loopslope * 1e3);
  const double r = loopslope > 0 ? playerslope / loopslope : 0;
  return qv::figure::print("frameobjects", r, 1.0) ? 0 : 1;
}
