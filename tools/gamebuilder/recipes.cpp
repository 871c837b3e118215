// Making images, sounds and videos from recipes with convert and ffmpeg. Every
// value that reaches a command line is checked to be a number, a size or a
// colour first, so a recipe cannot add options or name other files.
#include "recipes.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "runtool.h"
#include "sourcenames.h"

namespace qv {

namespace {

struct Recipe {
  std::string file;
  int line = 0;
  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error(file + ", line " + std::to_string(line) + ": " + why);
  }
};

// Made files get plain names: convert and ffmpeg give "[", "%" and ":" meanings
// of their own.
bool plainname(const std::string& name) {
  if (!issourcename(name)) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '.' && c != '_' &&
        c != '-')
      return false;
  return true;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

int integer(const Recipe& r, const std::string& text, int lo, int hi) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || v < lo || v > hi)
    r.fail("\"" + text + "\" is not a whole number in " + std::to_string(lo) + ".." +
           std::to_string(hi));
  return v;
}

// "X,Y" or "WxH".
std::pair<int, int> pair(const Recipe& r, const std::string& text, char sep, int hi) {
  auto at = text.find(sep);
  if (at == std::string::npos) r.fail("\"" + text + "\" is not written a" + sep + "b");
  return {integer(r, text.substr(0, at), 0, hi), integer(r, text.substr(at + 1), 0, hi)};
}

// Seconds as digits with an optional fraction, 0.01 to 60.
std::string seconds(const Recipe& r, const std::string& text) {
  std::size_t dots = 0;
  for (char c : text) {
    if (c == '.')
      ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(c)))
      dots = 9;
  }
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || dots > 1 || ec != std::errc{} || end != text.data() + text.size() ||
      v < 0.01 || v > 60)
    r.fail("\"" + text + "\" is not a time of 0.01 to 60 seconds");
  return text;
}

std::string colour(const Recipe& r, const std::string& text) {
  bool ok = (text.size() == 7 || text.size() == 9) && text.front() == '#';
  for (std::size_t i = 1; ok && i < text.size(); ++i)
    ok = std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
  if (!ok && text != "none") r.fail("\"" + text + "\" is not a colour #rrggbb, #rrggbbaa or none");
  return text;
}

std::string extension(const std::string& name) {
  auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// ImageMagick's coder for an image file's extension (the prefix makes convert
// write that format whatever the rest of the path says).
std::string imagecoder(const Recipe& r, const std::string& ext) {
  static const std::pair<const char*, const char*> coders[] = {
      {"png", "PNG32"}, {"jpg", "JPEG"}, {"jpeg", "JPEG"}, {"bmp", "BMP3"}, {"gif", "GIF"},
      {"tga", "TGA"},   {"tif", "TIFF"}, {"tiff", "TIFF"}, {"pcx", "PCX"},  {"ppm", "PPM"},
      {"pgm", "PGM"},   {"pnm", "PNM"},  {"xpm", "XPM"}};
  for (auto [e, coder] : coders)
    if (ext == e) return coder;
  r.fail("no image format for \"." + ext + "\"");
}

void makeimage(const Recipe& r, const std::string& out, const std::vector<std::string>& steps) {
  auto first = words(steps[0]);
  if (first.size() != 3) r.fail("write: image WIDTHxHEIGHT COLOUR");
  auto [w, h] = pair(r, first[1], 'x', 8192);
  if (w < 1 || h < 1) r.fail("an image needs a size of at least 1x1");
  std::vector<std::string> argv = {"convert", "-size", std::to_string(w) + "x" + std::to_string(h),
                                   "xc:" + colour(r, first[2])};
  for (std::size_t i = 1; i < steps.size(); ++i) {
    auto op = words(steps[i]);
    if (op.size() == 4 && op[0] == "rect") {
      auto [x1, y1] = pair(r, op[1], ',', 8192);
      auto [x2, y2] = pair(r, op[2], ',', 8192);
      argv.insert(argv.end(), {"-fill", colour(r, op[3]), "-draw",
                               "rectangle " + std::to_string(x1) + "," + std::to_string(y1) + " " +
                                   std::to_string(x2) + "," + std::to_string(y2)});
    } else if (op.size() == 4 && op[0] == "circle") {
      auto [cx, cy] = pair(r, op[1], ',', 8192);
      int radius = integer(r, op[2], 1, 8192);
      argv.insert(argv.end(), {"-fill", colour(r, op[3]), "-draw",
                               "circle " + std::to_string(cx) + "," + std::to_string(cy) + " " +
                                   std::to_string(cx + radius) + "," + std::to_string(cy)});
    } else {
      r.fail("an image step is \"rect X1,Y1 X2,Y2 COLOUR\" or \"circle X,Y RADIUS COLOUR\"");
    }
  }
  argv.push_back(imagecoder(r, extension(out)) + ":" + out);
  runtool(argv);
}

std::vector<std::string> ffmpegstart() {
  return {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
}

// Output options that keep the file the same from build to build, and the
// container for extensions ffmpeg does not know (nil.dat is a video).
void ffmpegfinish(std::vector<std::string>& argv, const std::string& out, bool video) {
  argv.insert(argv.end(), {"-fflags", "+bitexact", "-flags", "+bitexact"});
  if (extension(out) == "dat") argv.insert(argv.end(), {"-f", video ? "avi" : "wav"});
  argv.push_back("file:" + out);
}

void makesound(const Recipe& r, const std::string& out, const std::vector<std::string>& steps) {
  if (steps.size() != 1) r.fail("a sound has no further steps");
  auto w = words(steps[0]);
  std::string source;
  if (w.size() == 3 && w[0] == "tone")
    source = "sine=frequency=" + std::to_string(integer(r, w[1], 20, 20000)) +
             ":sample_rate=22050:duration=" + seconds(r, w[2]);
  else if (w.size() == 2 && w[0] == "silence")
    source = "anullsrc=r=22050:cl=mono:d=" + seconds(r, w[1]);
  else if (w.size() == 2 && w[0] == "noise")
    source = "anoisesrc=r=22050:c=pink:a=0.2:d=" + seconds(r, w[1]);
  else
    r.fail("a sound is \"tone HZ SECONDS\", \"silence SECONDS\" or \"noise SECONDS\"");
  auto argv = ffmpegstart();
  argv.insert(argv.end(), {"-f", "lavfi", "-i", source, "-ac", "1"});
  ffmpegfinish(argv, out, false);
  runtool(argv);
}

void makevideo(const Recipe& r, const std::string& out, const std::vector<std::string>& steps) {
  auto w = words(steps[0]);
  if (steps.size() != 1 || w.size() != 3) r.fail("write: video WIDTHxHEIGHT SECONDS");
  auto [width, height] = pair(r, w[1], 'x', 4096);
  if (width < 16 || height < 16 || width % 2 || height % 2)
    r.fail("a video's sides are even and at least 16");
  std::string time = seconds(r, w[2]);
  auto argv = ffmpegstart();
  argv.insert(argv.end(),
              {"-f", "lavfi", "-i",
               "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
                   ":rate=10:duration=" + time,
               "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=" + time, "-map",
               "0:v", "-map", "1:a", "-ac", "1", "-shortest"});
  ffmpegfinish(argv, out, true);
  runtool(argv);
}

}  // namespace

std::vector<std::string> makerecipes(const std::string& recipefile, const std::string& outfolder) {
  std::ifstream in(recipefile, std::ios::binary);
  if (!in) throw std::runtime_error(recipefile + ": cannot be read");
  std::vector<std::string> made;
  Recipe r{recipefile, 0};
  for (std::string line; std::getline(in, line);) {
    ++r.line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    auto colon = line.find(':');
    if (colon == std::string::npos) r.fail("write: NAME: KIND ARGS");
    std::string name = line.substr(start, colon - start);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!plainname(name))
      r.fail("\"" + name + "\" is not a file name of letters, digits, \" ._-\"");
    std::vector<std::string> steps;
    std::string rest = line.substr(colon + 1);
    for (std::size_t pos = 0;;) {
      auto bar = rest.find('|', pos);
      steps.push_back(rest.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
      if (bar == std::string::npos) break;
      pos = bar + 1;
    }
    std::string out = outfolder + "/" + name;
    for (const auto& m : made)
      if (m == out) r.fail("\"" + name + "\" is made twice");
    auto kind = words(steps[0]);
    if (kind.empty()) r.fail("no kind after the name");
    try {
      if (kind[0] == "image")
        makeimage(r, out, steps);
      else if (kind[0] == "tone" || kind[0] == "silence" || kind[0] == "noise")
        makesound(r, out, steps);
      else if (kind[0] == "video")
        makevideo(r, out, steps);
      else
        r.fail("unknown kind \"" + kind[0] + "\" (image, tone, silence, noise, video)");
    } catch (const std::runtime_error& e) {
      if (std::string(e.what()).starts_with(recipefile)) throw;
      r.fail(e.what());
    }
    made.push_back(out);
  }
  return made;
}

void makeholeimage(const std::string& file) {
  runtool({"convert", "-size", "512x512", "radial-gradient:white-black", "PNG32:" + file});
}

void makeloadingimage(const std::string& file, int width, int height) {
  runtool({"convert", "-size", std::to_string(width) + "x" + std::to_string(height),
           "gradient:#203048-#000000", "PNG32:" + file});
}

}  // namespace qv
