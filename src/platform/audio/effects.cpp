// Effect processing. Parameters are kept as they were set and read back so;
// processing uses them limited to their documented ranges.
#include "platform/audio/effects.h"

#include <FreeVerb.h>

#include <cmath>
#include <numbers>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace qv::audio {

namespace {

// Every effect runs at the mixing rate, so delays and sweep speeds turn seconds into frames with
// this value.
constexpr double rate = mixrate;

// Limits v to lo..hi; a value that is not a number becomes lo.
float limit(float v, float lo, float hi) {
  // NaN fails v >= lo and so takes the lower bound.
  if (!(v >= lo)) return lo;
  if (v > hi) return hi;
  return v;
}

// The base for each effect kind. It keeps the parameters as one alternative of EffectParams and
// lets the kind rebuild its state in changed() after every successful set.
template <class P, int Type>
class Typed : public Effect {
 public:
  int type() const override { return Type; }
  EffectParams params() const override { return p_; }
  bool setparams(const EffectParams& p) override {
    const P* q = std::get_if<P>(&p);
    // Parameters of another alternative are refused and leave the effect untouched.
    if (!q) return false;
    p_ = *q;
    changed();
    return true;
  }

 protected:
  // The same kind with the same parameters; the kind's own sweep state is
  // compared by the kind.
  const Typed* samekind(const Effect& other) const {
    const auto* o = dynamic_cast<const Typed*>(&other);
    // Kinds without a sweep need only this test. Chorus and Phaser also compare their sweep state.
    return o && o->p_ == p_ ? o : nullptr;
  }
  virtual void changed() {}
  P p_;
};

class Reverb final : public Typed<FreeverbParams, fxfreeverb> {
 public:
  Reverb() {
    verb_.setEffectMix(1.0);  // all wet: the dry share is mixed here
    changed();
  }
  bool canserve(const Effect& fresh) const override { return samekind(fresh) != nullptr; }
  void process(float* s, std::size_t frames) override {
    // The dry share is the input scaled here. The wet share is FreeVerb's stereo output, scaled by
    // up to three.
    float dry = limit(p_.fDryMix, 0, 1), wet = limit(p_.fWetMix, 0, 3);
    for (std::size_t i = 0; i < frames; ++i, s += 2) {
      verb_.tick(s[0], s[1]);
      s[0] = static_cast<float>(dry * s[0] + wet * verb_.lastOut(0));
      s[1] = static_cast<float>(dry * s[1] + wet * verb_.lastOut(1));
    }
  }

 private:
  void changed() override {
    verb_.setRoomSize(limit(p_.fRoomSize, 0, 1));
    verb_.setDamping(limit(p_.fDamp, 0, 1));
    verb_.setWidth(limit(p_.fWidth, 0, 1));
    verb_.setMode(p_.lMode == 1);
  }
  stk::FreeVerb verb_;
};

// A circular line of stereo frames.
class DelayLine {
 public:
  void resize(std::size_t frames) {
    if (frames < 1) frames = 1;
    // Resizing to the current size keeps the stored signal. Any other size clears the line and
    // restarts it at slot 0.
    if (frames == buf_.size() / 2) return;
    buf_.assign(frames * 2, 0.0f);
    pos_ = 0;
  }
  std::size_t size() const { return buf_.size() / 2; }
  // The frame written `back` frames ago (1 = the last one), channel c.
  float at(std::size_t back, int c) const {
    const std::size_t n = size();
    // A back equal to the size wraps to 0, the slot about to be overwritten, which holds the frame
    // written size frames ago. Echo reads its delay this way.
    if (back >= n) back %= n;  // without a division in the common case
    return buf_[(pos_ >= back ? pos_ - back : pos_ + n - back) * 2 + c];
  }
  // Linear interpolation between whole frames.
  float atfraction(double back, int c) const {
    auto whole = static_cast<std::size_t>(back);
    float f = static_cast<float>(back - static_cast<double>(whole));
    // A back below one frame reads the last written frame, since back 0 would read the oldest
    // slot.
    float a = at(whole < 1 ? 1 : whole, c), b = at(whole + 1, c);
    return a + (b - a) * f;
  }
  void push(float l, float r) {
    buf_[pos_ * 2] = l;
    buf_[pos_ * 2 + 1] = r;
    if (++pos_ == size()) pos_ = 0;
  }

 private:
  std::vector<float> buf_;
  std::size_t pos_ = 0;
};

class Echo final : public Typed<EchoParams, fxecho> {
 public:
  Echo() { changed(); }
  bool canserve(const Effect& fresh) const override { return samekind(fresh) != nullptr; }
  void process(float* s, std::size_t frames) override {
    float dry = limit(p_.fDryMix, -2, 2), wet = limit(p_.fWetMix, -2, 2);
    float fb = limit(p_.fFeedback, -1, 1);
    std::size_t d = line_.size();
    for (std::size_t i = 0; i < frames; ++i, s += 2) {
      // Reads the frame from one full line length ago before pushing, so the delay in frames
      // equals the line size.
      float el = line_.at(d, 0), er = line_.at(d, 1);
      // In stereo mode the feedback crosses sides, so each repeat alternates left and right.
      // Otherwise each side feeds itself.
      if (p_.bStereo)
        line_.push(s[0] + fb * er, s[1] + fb * el);
      else
        line_.push(s[0] + fb * el, s[1] + fb * er);
      s[0] = dry * s[0] + wet * el;
      s[1] = dry * s[1] + wet * er;
    }
  }

 private:
  void changed() override {
    // The delay in seconds, limited to 0..6, times the mixing rate: 0.5 s gives half the rate in
    // frames. Zero becomes one frame in resize.
    line_.resize(static_cast<std::size_t>(std::lround(limit(p_.fDelay, 0, 6) * rate)));
  }
  DelayLine line_;
};

class Chorus final : public Typed<ChorusParams, fxchorus> {
 public:
  Chorus() { changed(); }
  bool canserve(const Effect& fresh) const override {
    const auto* o = static_cast<const Chorus*>(samekind(fresh));
    // Shares a send only when the fresh instance sits at the same sweep point and direction, which
    // for a never-run instance means 0, going up.
    return o && o->sweep_ == sweep_ && o->dir_ == dir_;
  }
  void process(float* s, std::size_t frames) override {
    float dry = limit(p_.fDryMix, -2, 2), wet = limit(p_.fWetMix, -2, 2);
    float fb = limit(p_.fFeedback, -1, 1);
    // Sweep limits are milliseconds turned into frames of delay. The lower limit is kept at least
    // one frame, so the interpolation has a written frame to read.
    double lo = limit(p_.fMinSweep, 0, 6000) * rate / 1000.0;
    double hi = limit(p_.fMaxSweep, 0, 6000) * rate / 1000.0;
    if (hi < lo) std::swap(lo, hi);
    lo = std::max(lo, 1.0);
    hi = std::max(hi, lo);
    double step = limit(p_.fRate, 0, 1000) / 1000.0;  // frames of delay per frame
    for (std::size_t i = 0; i < frames; ++i, s += 2) {
      // A triangle sweep between the two delays; the right side runs mirrored.
      sweep_ += step * dir_;
      // The sweep offset bounces between 0 and hi - lo. When lo equals hi, both tests hold and the
      // offset stays at 0.
      if (sweep_ >= hi - lo) sweep_ = hi - lo, dir_ = -1;
      if (sweep_ <= 0) sweep_ = 0, dir_ = 1;
      float tl = line_.atfraction(lo + sweep_, 0);
      float tr = line_.atfraction(hi - sweep_, 1);
      line_.push(s[0] + fb * tl, s[1] + fb * tr);
      s[0] = dry * s[0] + wet * tl;
      s[1] = dry * s[1] + wet * tr;
    }
  }

 private:
  void changed() override {
    double longest = std::max(limit(p_.fMinSweep, 0, 6000), limit(p_.fMaxSweep, 0, 6000));
    // Makes room for the longest sweep delay plus three frames, because atfraction also reads one
    // frame past the whole delay.
    line_.resize(static_cast<std::size_t>(longest * rate / 1000.0) + 3);
  }
  DelayLine line_;
  double sweep_ = 0;
  int dir_ = 1;
};

// Clipping is not linear, so this kind keeps the base canserve, which returns false, and never
// shares a send.
class Distortion final : public Typed<DistortionParams, fxdistortion> {
 public:
  void process(float* s, std::size_t frames) override {
    // A drive of 0..5 maps to a gain of 1..21. Drive 1 gives a gain of 5, so a sample of 0.3
    // becomes 1.5 and clips at 1.
    float gain = 1.0f + 4.0f * limit(p_.fDrive, 0, 5);
    float dry = limit(p_.fDryMix, -5, 5), wet = limit(p_.fWetMix, -5, 5);
    float fb = limit(p_.fFeedback, -1, 1), vol = limit(p_.fVolume, 0, 2);
    if (frames == 0) return;
    if (fb == 0) {
      // Without feedback every sample stands on its own. (The fed-back sample
      // is within -1..1: it added a zero.)
      const float* end = s + frames * 2 - 2;
      // Keeps the clipped last frame, so a later switch to feedback continues from it as the
      // feedback path would.
      last_[0] = limit(end[0] * gain, -1, 1), last_[1] = limit(end[1] * gain, -1, 1);
      std::size_t i = 0;
#if defined(__SSE__)
      // Four at a time; max and min give what limit() gives (a sample that is
      // not a number becomes -1).
      const __m128 g = _mm_set1_ps(gain), d = _mm_set1_ps(dry), m = _mm_set1_ps(wet),
                   v = _mm_set1_ps(vol), lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(1.0f);
      // Works on samples, not frames, so four floats are two stereo frames. A leftover pair of
      // samples is handled by the loop below.
      for (; i + 4 <= frames * 2; i += 4) {
        const __m128 x = _mm_loadu_ps(s + i);
        const __m128 w = _mm_min_ps(_mm_max_ps(_mm_mul_ps(x, g), lo), hi);
        _mm_storeu_ps(s + i, _mm_mul_ps(v, _mm_add_ps(_mm_mul_ps(d, x), _mm_mul_ps(m, w))));
      }
#endif
      for (; i < frames * 2; ++i) {
        float w = limit(s[i] * gain, -1, 1);
        s[i] = vol * (dry * s[i] + wet * w);
      }
      return;
    }
    float last[2] = {last_[0], last_[1]};
    for (std::size_t i = 0; i < frames * 2; ++i) {
      // Even samples are left and odd ones are right, so i & 1 picks each side's previous clipped
      // output for the feedback.
      float w = limit((s[i] + fb * last[i & 1]) * gain, -1, 1);
      last[i & 1] = w;
      s[i] = vol * (dry * s[i] + wet * w);
    }
    last_[0] = last[0], last_[1] = last[1];
  }

 private:
  float last_[2] = {0, 0};
};

class Phaser final : public Typed<PhaserParams, fxphaser> {
 public:
  bool canserve(const Effect& fresh) const override {
    const auto* o = static_cast<const Phaser*>(samekind(fresh));
    // Shares a send only at the same LFO phase and allpass coefficient. A never-run Phaser has
    // both at 0.
    return o && o->phase_ == phase_ && o->coef_ == coef_;
  }
  void process(float* s, std::size_t frames) override {
    float dry = limit(p_.fDryMix, -2, 2), wet = limit(p_.fWetMix, -2, 2);
    float fb = limit(p_.fFeedback, -1, 1);
    // The corner is at least 10 Hz. A zero corner would give a tangent of 0 and a coefficient
    // stuck at -1.
    double base = std::max(10.0f, limit(p_.fFreq, 0, 1000));
    double range = limit(p_.fRange, 0, 10);
    double lfostep = limit(p_.fRate, 0, 10) / rate;
    for (std::size_t i = 0; i < frames; ++i, s += 2) {
      // The coefficient is recomputed every 16 frames, while the phase still advances on each
      // frame.
      if (i % 16 == 0) {
        // The allpass corner sweeps from base up by `range` octaves and back.
        double sweep = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * phase_);
        // A base of 100 Hz with a range of 2 sweeps up to 400 Hz at the top of the cosine. The
        // result is capped at 0.45 of the rate, below Nyquist.
        double f = std::min(base * std::exp2(range * sweep), 0.45 * rate);
        double t = std::tan(std::numbers::pi * f / rate);
        // First-order allpass coefficient from the bilinear transform: a corner at a quarter of
        // the rate gives t = 1 and a coefficient of 0.
        coef_ = static_cast<float>((t - 1) / (t + 1));
      }
      phase_ += lfostep;
      if (phase_ >= 1) phase_ -= 1;
      for (int c = 0; c < 2; ++c) {
        float x = s[c] + fb * last_[c];
        for (auto& z : state_[c]) {  // first-order allpass stages
          float y = coef_ * x + z;
          z = x - coef_ * y;
          x = y;
        }
        // The output of the sixth stage feeds back into the next frame's input.
        last_[c] = x;
        s[c] = dry * s[c] + wet * x;
      }
    }
  }

 private:
  float state_[2][6] = {};
  float last_[2] = {0, 0};
  float coef_ = 0;
  double phase_ = 0;
};

}  // namespace

// Unknown types yield nullptr, which channelsetfx reports as an unknown effect type.
std::unique_ptr<Effect> makeeffect(int type) {
  switch (type) {
    case fxfreeverb: return std::make_unique<Reverb>();
    case fxecho: return std::make_unique<Echo>();
    case fxchorus: return std::make_unique<Chorus>();
    case fxdistortion: return std::make_unique<Distortion>();
    case fxphaser: return std::make_unique<Phaser>();
    default: return nullptr;
  }
}

}  // namespace qv::audio
