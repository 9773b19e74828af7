#include "analysis/OnsetStrength.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/Aubio.h"

namespace analysis {

namespace {

constexpr uint_t kWindow = 512;
constexpr uint_t kHop = 64;
// Kick and snare carry the beat; hats and cymbals above this mostly
// subdivide it.
constexpr double kOnsetTopHz = 3000.0;

struct AubioDeleter {
  void operator()(aubio_fft_t* p) const { Aubio().delFft(p); }
  void operator()(aubio_specdesc_t* p) const { Aubio().delSpecdesc(p); }
  void operator()(fvec_t* p) const { Aubio().delFvec(p); }
  void operator()(cvec_t* p) const { Aubio().delCvec(p); }
};
template <class T>
using Owned = std::unique_ptr<T, AubioDeleter>;

}  // namespace

OnsetCurve OnsetStrength(const MonoAudio& audio, bool wrapAround) {
  OnsetCurve curve;
  curve.frameRate = audio.rate / kHop;
  const std::size_t n = audio.samples.size();
  if (n < kWindow) return curve;

  const AubioApi& aubio = Aubio();
  Owned<aubio_fft_t> fft(aubio.newFft(kWindow));
  Owned<aubio_specdesc_t> flux(aubio.newSpecdesc("specflux", kWindow));
  Owned<fvec_t> window(aubio.newWindow(const_cast<char_t*>("hanningz"), kWindow));
  Owned<fvec_t> frame(aubio.newFvec(kWindow));
  Owned<fvec_t> complex(aubio.newFvec(kWindow));
  Owned<cvec_t> spectrum(aubio.newCvec(kWindow));
  Owned<fvec_t> out(aubio.newFvec(1));
  if (!fft || !flux || !window || !frame || !complex || !spectrum || !out) return curve;

  // Each frame ends a hop further on; the first ones reach back into the
  // loop's end (or into silence). Only magnitudes are needed, so the
  // spectrum's phases are never computed.
  std::vector<float> signal(kWindow - kHop, 0.0f);
  if (wrapAround)
    std::copy(audio.samples.end() - (kWindow - kHop), audio.samples.end(), signal.begin());
  signal.insert(signal.end(), audio.samples.begin(), audio.samples.end());
  // Only what lies below the cut counts, whatever the file's rate.
  const auto firstCut = std::min<uint_t>(
      spectrum->length, static_cast<uint_t>(std::ceil(kOnsetTopHz * kWindow / audio.rate)));
  curve.values.reserve(n / kHop);
  for (std::size_t at = 0; at + kWindow <= signal.size(); at += kHop) {
    for (uint_t i = 0; i < kWindow; ++i) frame->data[i] = signal[at + i] * window->data[i];
    aubio.fftDoComplex(fft.get(), frame.get(), complex.get());
    aubio.fftGetNorm(complex.get(), spectrum.get());
    std::fill(spectrum->norm + firstCut, spectrum->norm + spectrum->length, 0.0f);
    aubio.specdescDo(flux.get(), spectrum.get(), out.get());
    curve.values.push_back(std::max(0.0f, out->data[0]));
  }
  return curve;
}

}  // namespace analysis
