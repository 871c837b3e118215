// Screen effect commands: the arithmetic of their parameters, the effects that
// exclude each other, stopping, lightning slots, the panels' transparency, and
// statements refused for a field that is no number.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gamedata/mainvars.h"
#include "gamedata/random.h"
#include "script/commandexecutor.h"
#include "scriptfixture.h"
#include "support/world.h"

using namespace qv;
using namespace qv::testing;

namespace {

// This fixture lays out the game screen before each test. logged() reports whether any console
// message so far contains the given text.
class Effects : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    test::gamescreen();
  }
  static Reffects& e() { return mv.effects; }
  static bool logged(const std::string& part) {
    for (const std::string& m : messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
};

// One row of a parameter table: a statement, a reader run after it, and the value expected. The
// type is long long because values with the alpha in the top byte, such as 254 << 24, exceed an
// int.
struct Case {
  const char* statement;
  std::function<long long()> value;
  long long expected;
};

TEST_F(Effects, StartParameters) {
  // Alpha fields hold their value in the top byte. Worked examples: fog defaults to 127 and gives
  // 254 at 100; settransparency(20) gives 255 × 0.8 = 204; whiteflash 100 ms and 1000 ms become 5
  // and 50 ticks against defaults of 10 and 20. Zoom is clamped to ±150 and drugged to 10..500.
  // For motionblur, -4 and 99 both give 50, not the default 30. hell and bright set bloom's
  // fields. Lowercase words such as fade and negative are recognised, while Fade and Negative are
  // not.
  const Case cases[] = {
      {"starteffect(fog)", [] { return e().fog_alphasoll; }, 127LL << 24},
      {"starteffect(fog;100;fade)", [] { return e().fog_alphasoll; }, 254LL << 24},
      {"starteffect(fog;100;fade)", [] { return e().fog_fade; }, 1},
      {"starteffect(fog;100;Fade)", [] { return e().fog_fade; }, 0},
      {"starteffect(noise)", [] { return e().noise_alphasoll; }, 25LL << 24},
      {"starteffect(noise;150)", [] { return e().noise_alphasoll; }, 254LL << 24},
      {"starteffect(colornoise;150)", [] { return e().colornoise_alphasoll; }, 125LL << 24},
      {"starteffect(scanlines)", [] { return e().scanlines_alpha; }, 64LL << 24},
      {"starteffect(monitor)", [] { return e().monitor_alpha; }, 86LL << 24},
      {"starteffect(monitor)", [] { return e().monitor_roll; }, -120},
      {"starteffect(slowmotion;10)", [] { return e().slowmotion_rate; }, 88},
      {"starteffect(slowmotion;100)", [] { return e().slowmotion_rate; }, 254},
      {"starteffect(slowmotion)", [] { return e().slowmotion_rate; }, 127},  // 50 x 2.55 lies just below 127.5
      {"starteffect(slowmotion)", [] { return e().slowmotion_current; }, 255},
      {"starteffect(pixelate;7)", [] { return e().pixelate_level; }, 3},
      {"starteffect(pixelate)", [] { return e().pixelate_level; }, 1},
      {"starteffect(pixelate)", [] { return mv.linearfilter; }, 0},
      {"starteffect(blur;2)", [] { return mv.linearfilter; }, 1},
      {"starteffect(negative)", [] { return e().negative_on; }, 1},
      {"starteffect(Negative)", [] { return e().negative_on; }, 0},
      {"starteffect(bloom)", [] { return e().bloom_alpha; }, 17LL << 24},
      {"starteffect(hell;80)", [] { return e().bloom_alpha; }, 50LL << 24},
      {"starteffect(bright;-3)", [] { return e().bloom_alpha; }, 50LL << 24},
      {"starteffect(whoosh)", [] { return e().bloom_type; }, 3},
      {"starteffect(bright)", [] { return e().bloom_type; }, 5},
      {"starteffect(warpspeed)", [] { return e().warpspeed_strength; }, 62},
      {"starteffect(motionblur)", [] { return e().motionblur_alpha; }, 30LL << 24},
      {"starteffect(motionblur;-4)", [] { return e().motionblur_alpha; }, 50LL << 24},
      {"starteffect(motionblur;99)", [] { return e().motionblur_alpha; }, 50LL << 24},
      {"starteffect(motionblur)", [] { return e().motionblur_count1; }, 1},
      {"starteffect(drugged)", [] { return e().drugged_strength; }, 100},
      {"starteffect(drugged;3)", [] { return e().drugged_strength; }, 10},
      {"starteffect(drugged;900)", [] { return e().drugged_strength; }, 500},
      {"starteffect(zoom;320;240;151;fadeslow)", [] { return e().zoom_target; }, 150},
      {"starteffect(zoom;320;240;151;fadeslow)", [] { return e().zoom_fadeslow; }, 1},
      {"starteffect(zoom;320;240;-151;fade)", [] { return e().zoom_target; }, -150},
      {"starteffect(zoom;320;240;-151;fade)", [] { return e().zoom_fadeslow; }, 0},
      {"starteffect(zoom;320;240;-151;fade)", [] { return e().zoom_fade; }, 1},
      {"starteffect(whiteflash;100;1000)", [] { return e().whiteflash_rise; }, 5},
      {"starteffect(whiteflash;100;1000)", [] { return e().whiteflash_fall; }, 50},
      {"starteffect(whiteflash)", [] { return e().whiteflash_rise; }, 10},
      {"starteffect(whiteflash)", [] { return e().whiteflash_fall; }, 20},
      {"starteffect(underwater)", [] { return e().underwater_counter; }, 1},
      {"starteffect(unknown;50)", [] { return e().fog_on; }, 0},
      {"settransparency(20)", [] { return mv.panelalpha; }, 204},
      {"settransparency(20)", [] { return mv.taskbaralpha; }, 204LL << 24},
      {"settransparency(0)", [] { return mv.panelalpha; }, 255},
      {"enablefxshape(TRUE)", [] { return mv.fxshapesenabled; }, 1},
      {"enablefxshape(yes)", [] { return mv.fxshapesenabled; }, 0},
  };
  // Every case starts from reset variables and a fresh screen. Shape effects are switched off so
  // that the enablefxshape rows show a change.
  for (const Case& c : cases) {
    resetmainvars();
    test::gamescreen();
    mv.fxshapesenabled = false;
    docommand(c.statement);
    EXPECT_EQ(c.value(), c.expected) << c.statement;
  }
}

// heat, warpspeed and underwater exclude one another: starting one switches off whichever of them
// was on. motionblur switches off bloom and pixelate, and emboss switches off motionblur.
TEST_F(Effects, ExcludingEffects) {
  docommand("starteffect(heat)");
  docommand("starteffect(warpspeed;10)");
  EXPECT_FALSE(e().heat_on);
  docommand("starteffect(underwater)");
  EXPECT_FALSE(e().warpspeed_on);
  docommand("starteffect(heat)");
  EXPECT_FALSE(e().underwater_on);
  EXPECT_TRUE(e().heat_on);

  docommand("starteffect(pixelate;2)");
  docommand("starteffect(bloom;fade)");
  // A non-zero intensity lets the check below show that motionblur resets it to zero.
  e().bloom_intensity = 0.7;
  docommand("starteffect(motionblur)");
  EXPECT_FALSE(e().bloom_on);
  EXPECT_EQ(e().bloom_intensity, 0);
  EXPECT_FALSE(e().pixelate_on);
  docommand("starteffect(emboss)");
  EXPECT_FALSE(e().motionblur_on);
  // The rising flag set by bloom;fade is not cleared when bloom is stopped by another effect.
  EXPECT_TRUE(e().bloom_rising);
}

// Runs of bands never put a 2 next to a 0; with fade every row is 0.
TEST_F(Effects, HeatBands) {
  // A fixed seed makes the random band table the same on every run.
  seedrandom(5);
  docommand("starteffect(heat)");
  EXPECT_EQ(e().heat_fadecount, 1);
  // The band left in heat_band is the one at row 480, the last row filled for this screen.
  EXPECT_EQ(e().heat_band, e().heat_rows[480]);
  int previous = e().heat_rows[0];
  EXPECT_NE(previous, 2);  // the first run follows a 0
  for (int y = 1; y <= 480; ++y) {
    const int band = e().heat_rows[y];
    EXPECT_LE(band, 2);
    // Bands lie in 0..2, so a difference of 2 would mean a 0 next to a 2. Every neighbouring pair
    // must differ by 0 or 1.
    EXPECT_NE(std::abs(band - previous), 2) << "row " << y;
    previous = band;
  }
  // FADE in capitals is accepted here. The fade counter starts at 480 and every row is 0.
  docommand("starteffect(heat;FADE)");
  EXPECT_TRUE(e().heat_fade);
  EXPECT_EQ(e().heat_fadecount, 480);
  for (int y = 0; y <= 480; ++y) EXPECT_EQ(e().heat_rows[y], 0);

  // A game taller than the table fills it to its end and no further.
  mv.screenheight = 1200;
  docommand("starteffect(heat)");
  EXPECT_EQ(e().heat_band, e().heat_rows[1080]);
}

// stopeffect(ALL) in capitals stops fog and drugged but leaves negative on, while lowercase all
// stops negative too. Drugged targets go to zero at once; the current offsets are left to move
// back.
TEST_F(Effects, StopRules) {
  docommand("starteffect(negative)");
  docommand("starteffect(fog)");
  docommand("starteffect(drugged)");
  e().drugged_target[2] = {7, 7};
  e().drugged_current[2] = {3, 3};
  docommand("stopeffect(ALL)");
  EXPECT_FALSE(e().fog_on);
  EXPECT_FALSE(e().drugged_on);
  EXPECT_EQ(e().drugged_target[2], (TPoint{0, 0}));
  EXPECT_EQ(e().drugged_current[2], (TPoint{3, 3}));  // returns over the next ticks
  EXPECT_TRUE(e().negative_on);
  docommand("stopeffect(all)");
  EXPECT_FALSE(e().negative_on);

  // After "all" the filter follows the game's default.
  for (bool smooth : {true, false}) {
    // For both settings, the linear filter after stopping everything equals smoothscaling.
    mv.smoothscaling = smooth;
    docommand("starteffect(blur;1)");
    docommand("stopeffect(all)");
    EXPECT_EQ(mv.linearfilter, smooth);
  }
  docommand("starteffect(hell)");
  // Stopping by the name bright ends the bloom that was started as hell.
  docommand("stopeffect(bright)");
  EXPECT_FALSE(e().bloom_on);
}

TEST_F(Effects, LightningSlots) {
  seedrandom(3);
  // Fields: slot 2; start 10,20; end 110,220; colour 255,128,1; 4 segments; spread 0; interval 3.
  docommand("starteffect(lightning;2;10;20;110;220;255;128;1;4;0;3)");
  const Rlightning& bolt = mv.lightnings[2];
  EXPECT_TRUE(bolt.active);
  // The colour packs red + green×256 + blue×65536 = 255 + 32768 + 65536.
  EXPECT_EQ(bolt.color, 255u + 128u * 256u + 65536u);
  EXPECT_EQ(bolt.segments, 4);
  EXPECT_EQ(bolt.interval, 3);
  // Spread 0: each vertex lies on the line within half a step of its share.
  for (int i = 1; i <= 4; ++i) {
    // t is the share of the way from x 10 to x 110. The four vertices belong near 0.2, 0.4, 0.6
    // and 0.8, and y must lie on the line y = 20 + 200t.
    const double t = (bolt.points[i].x - 10.0) / 100.0;
    EXPECT_NEAR(t, i / 5.0, 0.1 + 1e-6);
    EXPECT_NEAR(bolt.points[i].y, 20.0 + 200.0 * t, 1e-3);
  }
  // Right after the start, the previous frame's points equal the new points.
  EXPECT_EQ(bolt.lastpoints, bolt.points);

  // The slot keeps its geometry when field 3 is empty; over-long values are cut.
  docommand("stopeffect(lightning;2)");
  docommand("starteffect(lightning;2)");
  EXPECT_TRUE(bolt.active);
  EXPECT_EQ(bolt.endx, 110.0f);
  // 99 segments are cut to 20, and an interval of 40 is cut to 10.
  docommand("starteffect(lightning;3;0;0;50;50;1;1;1;99;5;40)");
  EXPECT_EQ(mv.lightnings[3].segments, 20);
  EXPECT_EQ(mv.lightnings[3].interval, 10);

  // Stopping slot 3 leaves slot 2 on; a stop with no slot switches slot 2 off too.
  docommand("stopeffect(lightning;3)");
  EXPECT_FALSE(mv.lightnings[3].active);
  EXPECT_TRUE(bolt.active);
  docommand("stopeffect(lightning)");
  EXPECT_FALSE(bolt.active);

  // Slots outside 1..10 and bolts without a segment are refused.
  docommand("starteffect(lightning;11;0;0;50;50;1;1;1;4;5;2)");
  EXPECT_TRUE(logged("slots are 1 to 10"));
  // Zero segments are refused, and slot 4 stays inactive.
  docommand("starteffect(lightning;4;0;0;50;50;1;1;1;0;5;2)");
  EXPECT_FALSE(mv.lightnings[4].active);
  EXPECT_TRUE(logged("segments"));
}

// A field that is no number ends the statement with its message, and nothing
// of the statement is written.
TEST_F(Effects, NoNumberRefused) {
  // Each statement has exactly one field that is not a number.
  for (const char* statement :
       {"starteffect(fog;thick)", "starteffect(zoom;1;2;big;fade)",
        "starteffect(lightning;1;5;6;x;8;1;1;1;4;5;2)", "starteffect(whiteflash;soon)",
        "settransparency(half)", "starteffect(lightning;one)"}) {
    // Variables are reset per statement so that the checks see only this statement's writes.
    resetmainvars();
    mv.konsole.liste.clear();
    docommand(statement);
    EXPECT_TRUE(logged("failed")) << statement;
    EXPECT_FALSE(e().fog_on || e().zoom_on || e().whiteflash_on) << statement;
    // In the lightning case the start x, 5, comes before the bad field x. A startx still at 0
    // shows that no field was written before the refusal.
    EXPECT_EQ(mv.lightnings[1].startx, 0.0f) << statement;
    EXPECT_FALSE(mv.lightnings[1].active) << statement;
    // settransparency(half) leaves the panel alpha at its reset value.
    EXPECT_EQ(mv.panelalpha, 0) << statement;
  }
}

}  // namespace
