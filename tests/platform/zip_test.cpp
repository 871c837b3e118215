// The zip component on archives made by Info-ZIP, Python's zipfile and libzip's
// writer: passwords, case-insensitive names, hostile members, damaged archives.
#include "platform/zip.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <tuple>

#include "gamedata/codepage.h"
#include "support/programs.h"
#include "support/scratchfolder.h"

namespace qv {
namespace {

using test::names;
using test::readfile;
using test::run;
using test::ScratchFolder;
using test::writefile;
using Names = std::set<std::string>;

// Each test gets two scratch folders: src holds the input files, the archives and any helper
// scripts, and out is where extraction writes, so that names(out.path()) shows exactly what an
// extraction left behind.
class ZipTest : public ::testing::Test {
 protected:
  // Every test starts with in/ holding Door.WAV (15 bytes, in mixed case for the case tests) and
  // pic.png (5000 bytes of 'p', a run long enough to find again inside a stored archive).
  void SetUp() override {
    std::filesystem::create_directories(src.file("in"));
    // out exists before any extraction, so names() can list it even when nothing is written;
    // directory_iterator throws on a missing folder.
    std::filesystem::create_directories(out.path());
    writefile(src.file("in/Door.WAV"), "RIFF door sound");
    writefile(src.file("in/pic.png"), std::string(5000, 'p'));
  }
  // Info-ZIP archive of the files in src/in, without their folder.
  std::string makezip(const std::string& name, const std::string& options) {
    std::string path = src.file(name);
    // Running zip from inside in/ with the shell's `*` stores the members without a folder;
    // options go straight to zip, such as "-P s3cret" for a password or "-0" to store without
    // compressing. EXPECT rather than ASSERT, since ASSERT cannot return a value from this
    // function.
    EXPECT_TRUE(run("cd '" + (src.file("in")) + "' && zip -q " + options + " '" + path + "' *"));
    return path;
  }
  // Lists first, then sets the folder and the specs, then extracts: extract works from whatever
  // the last list call left.
  ZipReport extract(ZipComponent& zip, const std::string& archive, std::vector<std::string> specs) {
    EXPECT_TRUE(zip.list(archive)) << zip.error();
    zip.extrbasedir = out.path();
    zip.fspecargs = std::move(specs);
    return zip.extract();
  }

  ScratchFolder src, out;
};

TEST_F(ZipTest, PasswordArchiveExtractsWithTheRightPasswordOnly) {
  const std::string archive = makezip("sfx.dat", "-P s3cret");
  ZipComponent zip;

  // With no password set, each of the two encrypted members gives one error and nothing lands in
  // out.
  ZipReport none = extract(zip, archive, {"*.*"});
  EXPECT_EQ(none.errors.size(), 2u);
  EXPECT_EQ(names(out.path()), Names{});

  zip.setpassword("bad-guess");
  ZipReport wrong = extract(zip, archive, {"*.*"});
  EXPECT_EQ(wrong.errors.size(), 2u);
  EXPECT_TRUE(wrong.written.empty());
  EXPECT_EQ(names(out.path()), Names{}) << "no partial or temporary file is left";
  // The wrong password must never show up in a message.
  for (const std::string& e : wrong.errors) EXPECT_EQ(e.find("bad-guess"), std::string::npos) << e;

  zip.setpassword("s3cret");
  ZipReport right = extract(zip, archive, {"*.*"});
  EXPECT_TRUE(right.ok()) << right.errors.front();
  EXPECT_EQ(names(out.path()), (Names{"Door.WAV", "pic.png"}));
  EXPECT_EQ(readfile(out / "pic.png"), std::string(5000, 'p'));
}

TEST_F(ZipTest, PasswordHoldsForLaterArchivesAndPlainOnesStillExtract) {
  const std::string locked = makezip("music.dat", "-P s3cret");
  const std::string plain = makezip("game.dat", "");
  ZipComponent zip;
  // The password is set once, before either list call, and it still applies to the archive listed
  // second.
  zip.setpassword("s3cret");
  EXPECT_TRUE(extract(zip, plain, {"*.*"}).ok());
  // Emptying out means the second report and the folder show only what the locked archive wrote.
  std::filesystem::remove_all(out.path());
  std::filesystem::create_directory(out.path());
  ZipReport later = extract(zip, locked, {"pic.png"});
  EXPECT_TRUE(later.ok());
  EXPECT_EQ(later.written, std::vector<std::string>{"pic.png"});
}

TEST_F(ZipTest, NamesMatchWithoutRegardToCase) {
  const std::string archive = makezip("sfx.dat", "");
  writefile(out / "DOOR.wav", "old");
  ZipComponent zip;
  // "door.wav" matches the member Door.WAV; "knock.wav" matches nothing and goes to missing, which
  // still leaves r.ok() true.
  ZipReport r = extract(zip, archive, {"door.wav", "knock.wav"});
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.missing, std::vector<std::string>{"knock.wav"});
  // The file already there is the one replaced: one file per name, as on the
  // original file system.
  EXPECT_EQ(names(out.path()), Names{"DOOR.wav"});
  EXPECT_EQ(readfile(out / "DOOR.wav"), "RIFF door sound");
}

// The names of the temporary files are the component's own; a member may
// end in ".part" all the same and is written whole under its name.
TEST_F(ZipTest, AMemberNamedLikeATemporaryFileIsWrittenWhole) {
  writefile(src.file("in/gam.part"), "member text");
  const std::string archive = makezip("game.dat", "");
  ZipComponent zip;
  const ZipReport r = extract(zip, archive, {"*.*"});
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(names(out.path()), (Names{"Door.WAV", "gam.part", "pic.png"}));
  // The written list equals the folder's contents, so no temporary file is left beside the
  // members.
  EXPECT_EQ(Names(r.written.begin(), r.written.end()), names(out.path()));
  EXPECT_EQ(readfile(out / "gam.part"), "member text");
}

// A member flagged for strong encryption (found by fuzzing, where libzip leaked
// what it set up to read it) is refused with a message and writes nothing.
TEST_F(ZipTest, AMemberInAnUnknownEncryptionIsRefused) {
  // The script ORs 0x41 into the low byte of the flag word in the local header (offset 6) and the
  // central header (offset 8): bit 0 marks the member encrypted, bit 6 marks strong encryption.
  const std::string script =
      "import sys, zipfile\n"
      "path = sys.argv[1]\n"
      "with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    z.writestr('game.001', 'settings ' * 20)\n"
      "b = bytearray(open(path, 'rb').read())\n"
      "b[6] |= 0x41\n"
      "c = b.rfind(b'PK\\x01\\x02')\n"
      "b[c + 8] |= 0x41\n"
      "open(path, 'wb').write(b)\n";
  writefile(src.file("strong.py"), script);
  const std::string archive = src.file("game.dat");
  ASSERT_TRUE(run("python3 '" + (src.file("strong.py")) + "' '" + archive + "'"));
  ZipComponent zip;
  // A password is set, so the refusal comes from the encryption method and not from a missing
  // password.
  zip.setpassword("01234567890123456789");
  const ZipReport r = extract(zip, archive, {"*.*"});
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors.front().find("game.dat: game.001: refused, encrypted by a method"), std::string::npos)
      << r.errors.front();
  EXPECT_TRUE(names(out.path()).empty());
}

TEST_F(ZipTest, ReadGivesAMembersBytesInMemoryUnderThePasswordAndLimits) {
  const std::string archive = makezip("gfx.dat", "-P s3cret");
  ZipComponent keys;
  keys.setpassword("s3cret");
  ZipComponent zip;
  // zip takes its password from keys and never gets one of its own.
  zip.sharepassword(keys);
  ASSERT_TRUE(zip.list(archive)) << zip.error();
  std::vector<std::uint8_t> bytes;
  // read fills a vector in memory; "PIC.png" finds pic.png because the name is matched without
  // regard to case.
  ASSERT_TRUE(zip.read("PIC.png", bytes)) << "names match without regard to case";
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(5000, 'p'));
  EXPECT_FALSE(zip.read("absent.png", bytes));
  // 4000 is below pic.png's 5000 bytes, so read fails and leaves bytes empty.
  zip.limits.maxsize = 4000;
  EXPECT_FALSE(zip.read("pic.png", bytes)) << "beyond the size limit";
  EXPECT_TRUE(bytes.empty());
  zip.setpassword("bad-guess");
  // With the limits back at their defaults, only the wrong password makes this read fail.
  zip.limits = {};
  EXPECT_FALSE(zip.read("pic.png", bytes));
  EXPECT_TRUE(names(out.path()).empty()) << "nothing is written";

  // An archive that is itself a member, listed from memory.
  const std::string outer = src.file("fonts.dat");
  // fonts.dat holds gfx.dat, itself a password archive, as its one member.
  ASSERT_TRUE(run("cd '" + src.path() + "' && zip -q -P s3cret '" + outer + "' gfx.dat"));
  zip.setpassword("s3cret");
  ASSERT_TRUE(zip.list(outer));
  ASSERT_TRUE(zip.read("gfx.dat", bytes));
  // list from memory takes a name, used in messages, and the bytes, moved in; afterwards read
  // works on the inner archive.
  ASSERT_TRUE(zip.list("gfx.dat", std::move(bytes))) << zip.error();
  EXPECT_EQ(zip.members().size(), 2u);
  ASSERT_TRUE(zip.read("door.wav", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "RIFF door sound");
  // 100 bytes of 'x' are no archive, and the error begins with the name given.
  EXPECT_FALSE(zip.list("junk", std::vector<std::uint8_t>(100, 'x')));
  EXPECT_NE(zip.error().find("junk: cannot open the archive"), std::string::npos) << zip.error();
}

// An archive made where file names are written in a double-byte code page
// names its members in it, unless it marks a name as UTF-8 (flag bit 11).
TEST_F(ZipTest, UnmarkedNamesReadInTheCodePageGiven) {
  // Both names are written as raw bytes; only the UTF-8 one is then flagged below.
  const std::string kanji = "\x95\x5C.png", marked = "\xE8\x83\xBD.png";  // 表 in 932 ("\" trails), 能 in UTF-8
  writefile(src.file("in/" + kanji), "kanji");
  writefile(src.file("in/" + marked), "marked");
  const std::string archive = makezip("gfx.dat", "");
  std::string bytes = readfile(archive);
  int flagged = 0;
  // Local headers: flags at 6, name length at 26, name at 30; central ones: 8, 28, 46.
  for (const auto& [signature, flags, length, name] :
       {std::tuple{std::string("PK\x03\x04", 4), 6, 26, 30}, std::tuple{std::string("PK\x01\x02", 4), 8, 28, 46}})
    for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) {
      // Only the low byte of the 16-bit name length is read, which is enough because these names
      // are 7 bytes long.
      const std::size_t n = static_cast<unsigned char>(bytes[at + length]);
      if (bytes.compare(at + name, n, marked) != 0) continue;
      // Bit 11 of the flag word is 0x800, which is 0x08 in its high byte at flags + 1.
      bytes[at + flags + 1] = static_cast<char>(bytes[at + flags + 1] | 0x08);
      ++flagged;
    }
  // Two hits: the marked member's local header and its central header.
  ASSERT_EQ(flagged, 2);
  writefile(archive, bytes);

  // The converter is set through a free function, not on a component, so it is cleared again as
  // soon as extraction ends.
  setunmarkedmembernames([](std::string_view raw) { return toutf8(raw, 932); });
  ZipComponent zip;
  ASSERT_TRUE(zip.list(archive)) << zip.error();
  Names listed;
  for (const ZipMember& m : zip.members()) listed.insert(m.name);
  // The marked name reads as UTF-8; the unmarked 0x95 0x5C is converted from 932 into 表.
  EXPECT_EQ(listed, (Names{"Door.WAV", "pic.png", "\u8868.png", "\u80FD.png"}));
  const ZipReport report = extract(zip, archive, {"\u8868.png", "\u80FD.png"});
  setunmarkedmembernames(nullptr);
  EXPECT_TRUE(report.ok()) << report.errors.front();
  EXPECT_EQ(names(out.path()), (Names{"\u8868.png", "\u80FD.png"}));
  EXPECT_EQ(readfile(out.file("\u8868.png")), "kanji");

  // Without the code page, libzip's own reading, as before.
  ZipComponent plain;
  // Once the converter is cleared, the marked name still reads right but the 932 name no longer
  // comes out as 表.
  ASSERT_TRUE(plain.list(archive)) << plain.error();
  Names guessed;
  for (const ZipMember& m : plain.members()) guessed.insert(m.name);
  EXPECT_EQ(guessed.count("\u80FD.png"), 1u);
  EXPECT_EQ(guessed.count("\u8868.png"), 0u);
}

// '*' matches any run of characters, the empty one included; '?' matches exactly one; case is
// ignored; "*.*" also matches a name with no dot; a pattern must cover the whole name.
TEST(ZipPattern, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "noextension", true}, {"walk*", "WALK01.png", true}, {"walk*", "run01.png", false},
      {"*.PNG", "a.png", true},     {"a?c", "abc", true},          {"a?c", "ac", false},
      {"*b*c", "abxbc", true},      {"*b*c", "abxbd", false},      {"door.wav", "Door.WAV", true},
      {"", "", true},               {"*", "", true},               {"door", "door.wav", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zipnamematches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

TEST_F(ZipTest, HostileMembersWriteNothingOutsideTheFolder) {
  // sandbox/target is the extraction folder; sandbox itself is the sentinel.
  const std::string sandbox = src.file("sandbox");
  const std::string target = sandbox + "/target";
  std::filesystem::create_directories(target);
  const std::string archive = src.file("hostile.zip");
  // Six unsafe names: parent steps, an absolute path, backslash separators and a drive letter.
  // Then a Unix symlink member (create_system 3, S_IFLNK in the top 16 bits of external_attr) and
  // one acceptable member.
  const std::string script =
      "import sys, zipfile, stat\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
      "for n in ['../x', '/abs', 'a\\\\..\\\\..\\\\b', 'C:evil', '..\\\\up', 'sub/../../y']:\n"
      "    z.writestr(zipfile.ZipInfo(n), 'bad')\n"
      "link = zipfile.ZipInfo('link')\n"
      "link.create_system = 3\n"
      "link.external_attr = (stat.S_IFLNK | 0o777) << 16\n"
      "z.writestr(link, '../x')\n"
      "z.writestr('dir/ok.txt', 'fine')\n"
      "z.close()\n";
  writefile(src.file("make.py"), script);
  ASSERT_TRUE(run("python3 '" + (src.file("make.py")) + "' '" + archive + "'"));

  ZipComponent zip;
  ASSERT_TRUE(zip.list(archive));
  zip.extrbasedir = target;
  zip.fspecargs = {"*.*"};
  ZipReport r = zip.extract();
  // Seven refusals: the six names plus the link.
  EXPECT_EQ(r.errors.size(), 7u);
  for (const std::string& e : r.errors) EXPECT_NE(e.find("refused"), std::string::npos) << e;
  EXPECT_EQ(r.failed.size(), 7u);
  // dir/ok.txt is written as ok.txt, without its folder.
  EXPECT_EQ(r.written, std::vector<std::string>{"ok.txt"});
  EXPECT_EQ(names(target), Names{"ok.txt"});
  EXPECT_EQ(names(sandbox), Names{"target"});
  EXPECT_FALSE(std::filesystem::exists("/abs"));
  EXPECT_FALSE(std::filesystem::exists(src.file("x")));
}

TEST_F(ZipTest, InfoZipSymlinkMemberIsRefused) {
  // With --symlinks, zip stores the link itself, pointing to /etc/passwd, instead of the file it
  // points to.
  std::filesystem::create_symlink("/etc/passwd", src.file("in/link"));
  const std::string archive = makezip("links.zip", "--symlinks");
  ZipComponent zip;
  ZipReport r = extract(zip, archive, {"*.*"});
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("link"), std::string::npos);
  // Only the link is refused; both ordinary members still arrive.
  EXPECT_EQ(names(out.path()), (Names{"Door.WAV", "pic.png"}));
}

TEST_F(ZipTest, ALinkInTheFolderIsReplacedNotFollowed) {
  const std::string archive = makezip("sfx.dat", "");
  writefile(src.file("victim"), "keep");
  // pic.png in out is a link to a file outside the folder; extraction must put a plain file in the
  // link's place rather than write through it.
  std::filesystem::create_symlink(src.file("victim"), out / "pic.png");
  ZipComponent zip;
  EXPECT_TRUE(extract(zip, archive, {"pic.png"}).ok());
  EXPECT_EQ(readfile(src.file("victim")), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(out / "pic.png"));
}

TEST_F(ZipTest, DamagedArchivesGiveMessages) {
  const std::string archive = makezip("sfx.dat", "-0");  // stored: the data is findable
  ZipComponent zip;

  // After a failed list, extract reports exactly one error instead of working on members from an
  // earlier listing.
  EXPECT_FALSE(zip.list(src.file("absent.dat")));
  EXPECT_NE(zip.error().find("absent.dat"), std::string::npos);
  zip.extrbasedir = out.path();
  zip.fspecargs = {"*.*"};
  EXPECT_EQ(zip.extract().errors.size(), 1u);

  std::string bytes = readfile(archive);
  // Keeping only the first half cuts off the central directory at the end of the archive.
  writefile(src.file("truncated.dat"), bytes.substr(0, bytes.size() / 2));
  EXPECT_FALSE(zip.list(src.file("truncated.dat")));
  EXPECT_FALSE(zip.error().empty());
  EXPECT_EQ(zip.extract().errors.size(), 1u);

  // One flipped byte in pic.png's data: a CRC error for it, Door.WAV still comes.
  const std::size_t at = bytes.find(std::string(5000, 'p'));
  ASSERT_NE(at, std::string::npos);
  // One byte changed in the middle of the stored data makes pic.png fail its CRC check; it is
  // reported, listed in failed, and left out of the folder.
  bytes[at + 2500] = 'q';
  writefile(src.file("flipped.dat"), bytes);
  ASSERT_TRUE(zip.list(src.file("flipped.dat")));
  ZipReport r = zip.extract();
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("pic.png"), std::string::npos);
  EXPECT_EQ(r.failed, std::vector<std::string>{"pic.png"});
  EXPECT_EQ(names(out.path()), Names{"Door.WAV"});

  writefile(src.file("garbage.dat"), std::string(300, 'g'));
  EXPECT_FALSE(zip.list(src.file("garbage.dat")));
}

TEST_F(ZipTest, AesArchive) {
  // The archive is written with libzip itself, so the test skips when that libzip cannot do
  // AES-256.
  if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) GTEST_SKIP() << "libzip without AES";
  const std::string archive = src.file("aes.zip");
  int code = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  static const char data[] = "aes protected";
  // With freep 0 libzip does not free data; it is static because libzip reads the source only when
  // zip_close writes the archive.
  zip_source_t* source = zip_source_buffer(za, data, sizeof data - 1, 0);
  const zip_int64_t index = zip_file_add(za, "Secret.TXT", source, 0);
  ASSERT_GE(index, 0);
  ASSERT_EQ(zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "k3y"), 0);
  ASSERT_EQ(zip_close(za), 0);

  ZipComponent zip;
  zip.setpassword("nope");
  EXPECT_FALSE(extract(zip, archive, {"secret.txt"}).ok());
  EXPECT_EQ(names(out.path()), Names{});
  zip.setpassword("k3y");
  EXPECT_TRUE(extract(zip, archive, {"secret.txt"}).ok());
  // The spec is lowercase, but the file is written under the member's own name, Secret.TXT.
  EXPECT_EQ(readfile(out / "Secret.TXT"), "aes protected");
}

TEST_F(ZipTest, OverwriteOffKeepsExistingFiles) {
  const std::string archive = makezip("sfx.dat", "");
  writefile(out / "pic.png", "mine");
  ZipComponent zip;
  // With overwriting off, the existing pic.png is kept and is left out of written.
  zip.extroverwrite = false;
  ZipReport r = extract(zip, archive, {"*.*"});
  EXPECT_EQ(r.written, std::vector<std::string>{"Door.WAV"});
  EXPECT_EQ(readfile(out / "pic.png"), "mine");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// ru_maxrss is the process's peak resident size, in kilobytes on Linux; it never falls, so a
// difference between two readings measures growth past the old peak.
long peakkilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Counts regular files in every subfolder too, so data written under data/ would still count.
std::uintmax_t foldersize(const std::string& folder) {
  std::uintmax_t total = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) total += e.file_size();
  return total;
}

// Archives made here by Python's zipfile, the member written in steps so that
// making it takes no memory: "zeros" (64 MB of zeros), "noise" (8 MB that does
// not compress) and "liar" (the noise with a declared size of 1000 bytes in
// both of its headers).
TEST_F(ZipTest, BombsAreRefusedWithinTheLimitsAndLeaveNothing) {
  // The member is written in 1 MB steps through z.open; force_zip64=False keeps 32-bit size
  // fields, so the uncompressed size sits at offset 22 of the local header and 24 of the central
  // one, where liar's 1000 is written.
  const std::string script =
      "import sys, os, zipfile, struct\n"
      "kind, path = sys.argv[1], sys.argv[2]\n"
      "z = zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED)\n"
      "with z.open('data/' + kind + '.bin', 'w', force_zip64=False) as f:\n"
      "    for i in range(64 if kind == 'zeros' else 8):\n"
      "        f.write(bytes(1 << 20) if kind == 'zeros' else os.urandom(1 << 20))\n"
      "z.close()\n"
      "if kind == 'liar':\n"
      "    b = bytearray(open(path, 'rb').read())\n"
      "    struct.pack_into('<I', b, 22, 1000)\n"
      "    c = b.rfind(b'PK\\x01\\x02')\n"
      "    struct.pack_into('<I', b, c + 24, 1000)\n"
      "    open(path, 'wb').write(b)\n";
  writefile(src.file("bomb.py"), script);
  struct Case {
    const char* kind;
    std::uint64_t maxsize;
    const char* says;  // what the refusal names
  };
  // zeros stays under its 512 MB size limit, so only its ratio can refuse it: deflate shrinks runs
  // of zeros far beyond 200 to 1. noise's 8 MB passes 4 MB. liar claims 1000 bytes but has 8 MB.
  const Case cases[] = {
      {"zeros", std::uint64_t{512} << 20, "compressed more than 200 to 1 (the limit)"},
      {"noise", std::uint64_t{4} << 20, "larger than the limit of 4 MB"},
      {"liar", std::uint64_t{4} << 20, "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string archive = src.file(std::string(c.kind) + ".dat");
    ASSERT_TRUE(run("python3 '" + (src.file("bomb.py")) + "' " + c.kind + " '" + archive + "'"));
    // Read per case, so each case is held to its own rise in peak memory.
    const long before = peakkilobytes();
    ZipComponent zip;
    zip.limits.maxsize = c.maxsize;
    const ZipReport r = extract(zip, archive, {"*.*"});
    ASSERT_EQ(r.errors.size(), 1u);
    const std::string& e = r.errors.front();
    // Each message names the archive, then the member, then the reason.
    EXPECT_NE(e.find(std::string(c.kind) + ".dat: data/" + c.kind + ".bin: "), std::string::npos) << e;
    EXPECT_NE(e.find(c.says), std::string::npos) << e;
    EXPECT_TRUE(r.written.empty());
    EXPECT_TRUE(names(out.path()).empty());
    EXPECT_EQ(foldersize(out.path()), 0u);
    // 64 * 1024 KB is the size of zeros' whole 64 MB, so a member held in memory whole would break
    // this limit.
    EXPECT_LT(peakkilobytes() - before, 64 * 1024) << "kilobytes more at the peak";
  }
}

}  // namespace
}  // namespace qv
