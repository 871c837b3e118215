// Reading the font lines and media catalogues of game.001 as the player does.
#include "catalogue.h"

#include <charconv>

#include "gamedata/textfields.h"

namespace qv {

namespace {

// Index of the first line from `from` that equals text, or lines.size().
std::size_t find(const std::vector<std::string>& lines, std::size_t from, const std::string& text) {
  while (from < lines.size() && lines[from] != text) ++from;
  return from;
}

// Line pairs (name, file) from `from` up to the header `end`.
std::vector<std::string> section(const std::vector<std::string>& lines, std::size_t from,
                                 std::size_t end, bool movie) {
  std::vector<std::string> members;
  for (std::size_t i = from; i + 1 < end; i += 2) {
    const std::string& file = lines[i + 1];
    std::size_t n = 3;
    if (movie && !(file.size() >= 4 && file[file.size() - 4] == '.')) n = 4;
    std::string ext = file.size() >= n ? file.substr(file.size() - n) : file;
    members.push_back(lines[i] + "." + lowercase(ext));
  }
  return members;
}

}  // namespace

GameCatalogue readcatalogue(const std::vector<std::string>& lines) {
  GameCatalogue cat;
  for (std::size_t i = 4; i < lines.size() && !lines[i].starts_with("GameFont"); ++i) {
    std::string f = getfield(lines[i], 6);
    int charset = 0;
    auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), charset);
    if (ec != std::errc{} || end != f.data() + f.size() || charset < 0 || charset > 9) charset = 0;
    cat.fontcharsets.push_back(charset);
  }
  std::size_t gamepool = find(lines, find(lines, 0, "Mediapool :"), "Gamepool :");
  std::size_t images = find(lines, gamepool, "Images :");
  std::size_t sounds = find(lines, images, "Sounds :");
  std::size_t music = find(lines, sounds, "Music :");
  std::size_t movie = find(lines, music, "Movie :");
  if (images < lines.size()) cat.images = section(lines, images + 1, sounds, false);
  if (sounds < lines.size()) cat.sounds = section(lines, sounds + 1, music, false);
  if (music < lines.size()) cat.music = section(lines, music + 1, movie, false);
  if (movie < lines.size()) cat.movies = section(lines, movie + 1, lines.size(), true);
  return cat;
}

}  // namespace qv
