// Random scripts for the hostile-script tests and the benchmark: every keyword
// and condition with random and extreme arguments, long texts, and room enter
// blocks that open their own room again, from a seed.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace qv::test {

inline const std::vector<std::string>& scriptkeywords() {
  static const std::vector<std::string> words = {
      "starteffect", "stopeffect", "wait", "moviewait", "setlanguage", "stopskip", "settransparency", "group",
      "setstring", "textspeed", "textenabled", "loadgame", "savegame", "enablemenu", "enablemouse",
      "showmouse", "linkchar", "unlinkchar", "movetext", "moveobj", "savestring", "loadstring", "savenum",
      "loadnum", "taskbar", "randomnum", "sqrt", "setnum", "exchange", "restart", "jiggle", "switchchar",
      "textscene", "textscenestyle", "timer", "activate", "deactivate", "gotolevel", "endscene", "minicut",
      "cutscene", "function", "stopfunction", "setpos", "scrollspeed", "givelink", "link", "stopzooming",
      "charzoom", "setlight", "setobjalpha", "setobjlight", "setcharlight", "return", "coinreturn",
      "popupcoin", "coinsub", "subroom", "realcoinreturn", "realreturn", "setwalkmap", "set_rect_walkmap",
      "showinv", "showinventory", "setitem", "pickup", "instmouse", "instobj", "setfont", "showinfo",
      "infotextcolor", "offtextcolor", "runspeed", "setfocus", "fadespeed", "musicvolume", "speechvolume",
      "setscreenchange", "break", "setbool", "setobj", "setchar", "turnitoff", "walkto", "runto", "stepto",
      "follow", "lookto", "beamto", "command", "entertext", "simclick", "charsimclick", "itemsimclick",
      "textout", "textalign", "bindtext", "texthide", "hidealltext", "showalltext", "setparticles",
      "particleview", "startparticles", "stopparticles", "playanimation", "stopanimation", "playavi",
      "playvideo", "stopavi", "inv_up", "inv_down", "additem", "delitem", "enablefxshape", "setwalksound",
      "offspeech", "speech", "loopstop", "loopsound", "stopsound", "playsound", "playmusic", "stopmusic",
      "loadchar", "extractsound", "popupmenu", "autotaskbar", "popuptaskbar", "setdsp", "unloadroom",
      "loadroom"};
  return words;
}

inline const std::vector<std::string>& scriptconditions() {
  static const std::vector<std::string> words = {
      "if_room", "if_touch", "if_ischar", "if_mousewheel", "if_keypressed", "if_keydown", "if_hasitem",
      "if_yobj", "if_xobj", "if_string", "if_num", "if_charin", "if_focus", "if_textscene", "if_givelink",
      "if_link", "if_bool", "if_obj", "if_item", "if_command", "ifnot_num", "ifnot_bool", "ifnot_room"};
  return words;
}

class RandomScript {
 public:
  explicit RandomScript(unsigned seed) : random_(seed) {}

  // A script of up to maxlines statements, with blocks under conditions.
  std::string script(int maxlines) {
    std::string text;
    const int lines = pick(maxlines) + 1;
    for (int i = 0; i < lines; ++i) {
      if (pick(8) == 0) {
        text += condition() + "\n{\n";
        for (int j = pick(4); j >= 0; --j) text += statement() + "\n";
        text += "}\n";
      } else {
        text += statement() + "\n";
      }
    }
    return text;
  }

  std::string statement() {
    const auto& words = scriptkeywords();
    return words[pick(words.size())] + arguments();
  }

  // The keyword with extreme arguments only, one of them perhaps a long text.
  // With most, the statement keeps to that many characters (long texts that
  // would pass it are left out), so that it runs rather than being refused.
  std::string extremestatement(const std::string& keyword, std::size_t most = std::string::npos) {
    static const std::vector<std::string> extremes = {
        "-2147483648", "2147483647", "99999999999999999999", "-1e308", "nan", "[x]*[x]", "", "../../x"};
    std::string args;
    for (int i = pick(7); i >= 0; --i) {
      if (!args.empty()) args += ";";
      // Room left for a long text, the brackets and up to seven more extremes.
      const std::size_t used = keyword.size() + args.size() + 2 + 7 * 21;
      const std::size_t room = most == std::string::npos ? most : most - std::min(most, used);
      const std::string text = pick(4) == 0 ? longtext(room) : std::string();
      args += text.empty() ? extremes[pick(extremes.size())] : text;
    }
    return keyword + "(" + args + ")";
  }

  // A text of a few to a couple of hundred thousand characters: variables to
  // expand, plain letters or brackets, below and above what a statement may
  // hold; none where the shortest would pass most characters.
  std::string longtext(std::size_t most = std::string::npos) {
    static const std::vector<std::string> pieces = {"[x]", "a", "[hall]", "(", "{", "[[x]]"};
    const std::string& piece = pieces[pick(pieces.size())];
    static const std::vector<std::size_t> lengths = {100, 3000, 9990, 10001, 40000, 200000};
    std::size_t length = lengths[pick(lengths.size())];
    // The text ends within a piece's length past its target.
    while (length + piece.size() > most) {
      const auto shorter = std::find_if(lengths.rbegin(), lengths.rend(), [length](std::size_t l) { return l < length; });
      if (shorter == lengths.rend()) return {};
      length = *shorter;
    }
    std::string text;
    text.reserve(length + piece.size());
    while (text.size() < length) text += piece;
    return text;
  }

  // An enter block for room `room` that may open the room again (as a sub
  // room, a coin room or the room itself), with random and long statements.
  std::string enterblock(const std::string& room) {
    std::string block = "on(enter)\n{\n";
    for (int i = pick(4); i >= 0; --i) block += (pick(3) == 0 ? extremestatement(pickkeyword()) : statement()) + "\n";
    static const std::vector<std::string> reentries = {"subroom(%;1)", "coinsub(%;0)", "loadroom(%)", "beamto(hero;%;1)"};
    std::string again = reentries[pick(reentries.size())];
    again.replace(again.find('%'), 1, room);
    return block + again + "\n}\n";
  }

  std::string pickkeyword() {
    const auto& words = scriptkeywords();
    return words[pick(words.size())];
  }

  std::string condition() {
    const auto& words = scriptconditions();
    return words[pick(words.size())] + arguments();
  }

  int pick(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random_)); }

 private:
  std::string arguments() {
    std::string args = "(";
    const int count = pick(7);
    for (int i = 0; i < count; ++i) args += (i > 0 ? ";" : "") + argument();
    if (pick(20) == 0) return args;  // unclosed
    return args + ")";
  }

  std::string argument() {
    static const std::vector<std::string> values = {
        "0", "1", "-1", "2", "3", "7", "20", "100", "255", "256", "1000", "-2147483648", "2147483647",
        "-2147483647", "4294967296", "99999999999999999999", "1e308", "-1e308", "nan", "0.5", "-0.5",
        "$FF", "0x7FFFFFFF", "[x]", "[y]", "[x]*[x]", "[x]+2147483647", "-[x]", "2147483647*2147483647",
        "hall", "cellar", "self", "hero", "key", "lamp1", "door", "theme", "intro", "main", "rnd1", "rnd2",
        "true", "false", "fade", "on", "off", "donthide", "", " ", ";", "..", "../../etc/passwd", "/tmp/x",
        "x", "y", "a b", "\xA6", "%s%n", "{", "}", "(", ")", "-", "+", "*", "<", ">", "=", "!=",
        "|#1", "|#99999", "loop1", "loop2", "mouse", "click"};
    if (pick(6) == 0) {  // a random number or text
      if (pick(2) == 0) return std::to_string(static_cast<long long>(random_()) - (1LL << 31));
      std::string s;
      for (int i = pick(12); i >= 0; --i) s += static_cast<char>(' ' + pick(95));
      return s;
    }
    return values[pick(values.size())];
  }

  std::mt19937 random_;
};

}  // namespace qv::test
