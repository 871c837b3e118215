// Making images, sounds and videos from recipes with convert and ffmpeg. Every
// value that reaches a command line is checked to be a number, a size or a
// colour first, so a recipe cannot add options or name other files.
#include "recipes.h"

#include <cctype>
#include <charconv>
#include <cmath>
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
// of their own. Letters outside ASCII (UTF-8, as the source folder's names
// are) have none.
bool plainname(const std::string& name) {
  if (!issourcename(name)) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      // One whole UTF-8 sequence: a lead byte and its continuation bytes.
      const std::size_t more = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
      if (more == 0 || i + more >= name.size()) return false;
      for (std::size_t k = 1; k <= more; ++k)
        if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return false;
      i += more;
    } else if (!std::isalnum(c) && c != ' ' && c != '.' && c != '_' && c != '-') {
      return false;
    }
  }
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

std::string point(const std::pair<int, int>& p) {
  return std::to_string(p.first) + "," + std::to_string(p.second);
}

// One drawing step of an image recipe, appended to convert's arguments.
void imagestep(const Recipe& r, const std::vector<std::string>& op,
               std::vector<std::string>& argv) {
  auto xy = [&](const std::string& text) { return pair(r, text, ',', 8192); };
  auto draw = [&](const std::string& fill, const std::string& primitive) {
    argv.insert(argv.end(), {"-fill", fill, "-draw", primitive});
  };
  const std::string kind = op.empty() ? "" : op[0];
  if (kind == "rect" && op.size() == 4) {
    draw(colour(r, op[3]), "rectangle " + point(xy(op[1])) + " " + point(xy(op[2])));
  } else if (kind == "circle" && op.size() == 4) {
    auto [cx, cy] = xy(op[1]);
    int radius = integer(r, op[2], 1, 8192);
    draw(colour(r, op[3]), "circle " + point({cx, cy}) + " " + point({cx + radius, cy}));
  } else if (kind == "ellipse" && op.size() == 4) {
    draw(colour(r, op[3]), "ellipse " + point(xy(op[1])) + " " + point(xy(op[2])) + " 0,360");
  } else if (kind == "polygon" && op.size() >= 5 && op.size() <= 34) {
    std::string primitive = "polygon";
    for (std::size_t i = 1; i + 1 < op.size(); ++i) primitive += " " + point(xy(op[i]));
    draw(colour(r, op.back()), primitive);
  } else if (kind == "line" && op.size() == 5) {
    int width = integer(r, op[3], 1, 64);
    argv.insert(argv.end(),
                {"-stroke", colour(r, op[4]), "-strokewidth", std::to_string(width), "-draw",
                 "line " + point(xy(op[1])) + " " + point(xy(op[2])), "-stroke", "none"});
  } else if (kind == "gradient" && op.size() == 5) {
    auto [x1, y1] = xy(op[1]);
    auto [x2, y2] = xy(op[2]);
    if (x2 < x1 || y2 < y1) r.fail("a gradient runs from its top-left to its bottom-right corner");
    argv.insert(argv.end(),
                {"(", "-size", std::to_string(x2 - x1 + 1) + "x" + std::to_string(y2 - y1 + 1),
                 "gradient:" + colour(r, op[3]) + "-" + colour(r, op[4]), ")", "-geometry",
                 "+" + std::to_string(x1) + "+" + std::to_string(y1), "-composite"});
  } else {
    r.fail(
        "an image step is one of \"rect X1,Y1 X2,Y2 COLOUR\", \"circle X,Y RADIUS COLOUR\", "
        "\"ellipse X,Y RX,RY COLOUR\", \"polygon X,Y X,Y X,Y ... COLOUR\", "
        "\"line X1,Y1 X2,Y2 WIDTH COLOUR\", \"gradient X1,Y1 X2,Y2 TOP BOTTOM\"");
  }
}

void makeimage(const Recipe& r, const std::string& out, const std::vector<std::string>& steps) {
  auto first = words(steps[0]);
  if (first.size() != 3 && first.size() != 4)
    r.fail("write: image WIDTHxHEIGHT COLOUR, or image WIDTHxHEIGHT TOP BOTTOM for a gradient");
  auto [w, h] = pair(r, first[1], 'x', 8192);
  if (w < 1 || h < 1) r.fail("an image needs a size of at least 1x1");
  std::vector<std::string> argv = {"convert", "-size", std::to_string(w) + "x" + std::to_string(h)};
  if (first.size() == 3)
    argv.push_back("xc:" + colour(r, first[2]));
  else
    argv.push_back("gradient:" + colour(r, first[2]) + "-" + colour(r, first[3]));
  for (std::size_t i = 1; i < steps.size(); ++i) imagestep(r, words(steps[i]), argv);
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

// Decimal text of a non-negative number with three decimals, without the locale.
std::string decimal(double value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
  return ec == std::errc{} ? std::string(buf, end) : "0";
}

// A note "A4", "C#5", "Bb3" (optionally "*N" for N beats) or a rest "-": its
// frequency in Hz (0 for a rest) and its beats.
std::pair<double, int> note(const Recipe& r, const std::string& text) {
  std::string name = text;
  int beats = 1;
  if (auto star = text.find('*'); star != std::string::npos) {
    name = text.substr(0, star);
    beats = integer(r, text.substr(star + 1), 1, 16);
  }
  if (name == "-") return {0.0, beats};
  static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  bool ok = name.size() >= 2 && name.size() <= 3 && name[0] >= 'A' && name[0] <= 'G' &&
            name.back() >= '0' && name.back() <= '8' &&
            (name.size() == 2 || name[1] == '#' || name[1] == 'b');
  if (!ok) r.fail("\"" + text + "\" is not a note like A4, C#5 or Bb3 (or - for a rest)");
  int semitone = semitones[name[0] - 'A'];
  if (name.size() == 3) semitone += name[1] == '#' ? 1 : -1;
  int midi = 12 * (name.back() - '0' + 1) + semitone;
  return {440.0 * std::pow(2.0, (midi - 69) / 12.0), beats};
}

// "melody BEAT NOTE NOTE ...": plucked sine notes of BEAT seconds each, joined
// and given a little echo, for music that is more than one tone.
void makemelody(const Recipe& r, const std::string& out, const std::vector<std::string>& w) {
  if (w.size() < 3 || w.size() > 130)
    r.fail("write: melody BEAT-SECONDS NOTE NOTE ... (1 to 128 notes)");
  const std::string beattext = seconds(r, w[1]);
  double beat = 0;
  std::from_chars(beattext.data(), beattext.data() + beattext.size(), beat);
  auto argv = ffmpegstart();
  std::string graph, joined;
  double total = 0;
  const std::size_t notes = w.size() - 2;
  for (std::size_t i = 0; i < notes; ++i) {
    auto [hz, beats] = note(r, w[i + 2]);
    double length = beat * beats;
    total += length;
    std::string source =
        hz > 0 ? "sine=frequency=" + decimal(hz) + ":sample_rate=22050:duration=" + decimal(length)
               : "anullsrc=r=22050:cl=mono:d=" + decimal(length);
    argv.insert(argv.end(), {"-f", "lavfi", "-i", source});
    std::string label = "[n" + std::to_string(i) + "]";
    graph += "[" + std::to_string(i) + ":a]aformat=sample_fmts=fltp:channel_layouts=mono," +
             "afade=t=in:d=0.01,afade=t=out:st=" + decimal(length * 0.3) +
             ":d=" + decimal(length * 0.7) + ":curve=exp,volume=3" + label + ";";
    joined += label;
  }
  // The echo's tail is cut, so a melody lasts its beats exactly and loops in time.
  graph += joined + "concat=n=" + std::to_string(notes) + ":v=0:a=1,aecho=0.8:0.6:180:0.3," +
           "atrim=end=" + decimal(total) + "[out]";
  argv.insert(argv.end(), {"-filter_complex", graph, "-map", "[out]", "-ac", "1"});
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
  // The codecs by the extension; other containers take ffmpeg's own choice
  // for theirs (MP4: H.264 and AAC). MPEG-1 knows only the common frame rates.
  const std::string ext = extension(out);
  if (ext == "avi" || ext == "dat")
    argv.insert(argv.end(), {"-c:v", "mpeg4", "-c:a", "pcm_s16le"});
  else if (ext == "webm")
    argv.insert(argv.end(), {"-c:v", "libvpx", "-c:a", "libvorbis"});
  else if (ext == "ogv")
    argv.insert(argv.end(), {"-c:v", "libtheora", "-c:a", "libvorbis"});
  else if (ext == "mpg")
    argv.insert(argv.end(), {"-c:v", "mpeg1video", "-r", "25", "-c:a", "mp2"});
  else if (ext == "wmv")
    argv.insert(argv.end(), {"-c:v", "wmv2", "-c:a", "wmav2"});
  ffmpegfinish(argv, out, true);
  runtool(argv);
}

// A picture a film recipe names: a plain file name, found in the first of the
// picture folders that holds it.
std::string filmpicture(const Recipe& r, const std::string& name,
                        const std::vector<std::string>& picturefolders) {
  if (!plainname(name)) r.fail("\"" + name + "\" is not a picture's file name");
  for (const auto& folder : picturefolders) {
    const std::string path = folder + "/" + name;
    std::ifstream probe(path, std::ios::binary);
    if (probe) return path;
  }
  r.fail("the film's picture \"" + name + "\" is not among the game's images");
}

// "film WxH SECONDS COLOUR | picture IMAGE WxH X,Y [X,Y] ...": the game's own
// pictures, each scaled to WxH and laid over the last from the first named,
// on a ground of COLOUR; a picture given two places moves in a straight line
// from the first (at the start) to the second (at the end). Places are in
// the film's pixels and may be negative. The sound is a soft wind.
void makefilm(const Recipe& r, const std::string& out, const std::vector<std::string>& steps,
              const std::vector<std::string>& picturefolders) {
  auto w = words(steps[0]);
  if (w.size() != 4 || steps.size() < 2)
    r.fail("write: film WIDTHxHEIGHT SECONDS COLOUR | picture IMAGE WxH X,Y [X,Y] ...");
  auto [width, height] = pair(r, w[1], 'x', 4096);
  if (width < 16 || height < 16 || width % 2 || height % 2)
    r.fail("a film's sides are even and at least 16");
  const std::string time = seconds(r, w[2]);
  const std::string ground = colour(r, w[3]);
  if (ground == "none") r.fail("a film's ground is a colour");
  auto place = [&](const std::string& text) {
    auto at = text.find(',');
    if (at == std::string::npos) r.fail("\"" + text + "\" is not written x,y");
    return std::pair{integer(r, text.substr(0, at), -8192, 8192),
                     integer(r, text.substr(at + 1), -8192, 8192)};
  };
  auto argv = ffmpegstart();
  argv.insert(argv.end(), {"-f", "lavfi", "-i",
                           "color=c=0x" + ground.substr(1, 6) + ":size=" + std::to_string(width) +
                               "x" + std::to_string(height) + ":rate=10:duration=" + time});
  std::string graph = "[0:v]format=rgba[l0];";
  for (std::size_t i = 1; i < steps.size(); ++i) {
    auto op = words(steps[i]);
    if (op.empty() || op[0] != "picture" || op.size() < 4 || op.size() > 5)
      r.fail("a film step is \"picture IMAGE WxH X,Y\" or \"picture IMAGE WxH X,Y X,Y\"");
    const std::string file = filmpicture(r, op[1], picturefolders);
    auto [pw, ph] = pair(r, op[2], 'x', 8192);
    if (pw < 1 || ph < 1) r.fail("a picture needs a size of at least 1x1");
    auto [x1, y1] = place(op[3]);
    auto [x2, y2] = op.size() == 5 ? place(op[4]) : std::pair{x1, y1};
    argv.insert(argv.end(), {"-loop", "1", "-framerate", "10", "-f", "image2", "-pattern_type",
                             "none", "-i", "file:" + file});
    auto moving = [&](int from, int to) {
      return std::to_string(from) + "+(" + std::to_string(to - from) + ")*t/" + time;
    };
    const std::string n = std::to_string(i);
    graph += "[" + n + ":v]scale=" + std::to_string(pw) + ":" + std::to_string(ph) +
             ",format=rgba[p" + n + "];[l" + std::to_string(i - 1) + "][p" + n +
             "]overlay=x='" + moving(x1, x2) + "':y='" + moving(y1, y2) +
             "':eval=frame:shortest=1[l" + n + "];";
  }
  graph += "[l" + std::to_string(steps.size() - 1) + "]format=yuv420p[v]";
  argv.insert(argv.end(), {"-f", "lavfi", "-i",
                           "anoisesrc=r=22050:c=brown:a=0.05:d=" + time, "-filter_complex",
                           graph, "-map", "[v]", "-map", std::to_string(steps.size()) + ":a",
                           "-ac", "1", "-t", time});
  ffmpegfinish(argv, out, true);
  runtool(argv);
}

}  // namespace

std::vector<std::string> makerecipes(const std::string& recipefile, const std::string& outfolder,
                                     const std::vector<std::string>& picturefolders) {
  std::ifstream in(recipefile, std::ios::binary);
  if (!in) throw std::runtime_error(recipefile + ": cannot be read");
  std::vector<std::string> made;
  Recipe r{recipefile, 0};
  int next = 0;
  for (std::string line; std::getline(in, line);) {
    r.line = ++next;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // A line ending in "\" goes on in the next one, so long drawings can be
    // written a step a line; messages name the recipe's first line.
    while (!line.empty() && line.back() == '\\') {
      line.pop_back();
      std::string more;
      if (!std::getline(in, more)) r.fail("the recipe ends with \"\\\" but no line follows");
      ++next;
      if (!more.empty() && more.back() == '\r') more.pop_back();
      line += " " + more;
    }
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
      else if (kind[0] == "melody" && steps.size() == 1)
        makemelody(r, out, kind);
      else if (kind[0] == "video")
        makevideo(r, out, steps);
      else if (kind[0] == "film")
        makefilm(r, out, steps, picturefolders);
      else
        r.fail("unknown kind \"" + kind[0] +
               "\" (image, tone, silence, noise, melody, video, film)");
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
