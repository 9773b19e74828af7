#include "analysis/OnsetStrength.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace analysis {

namespace {

constexpr uint_t kWindow = 512;
constexpr uint_t kHop = 64;
// Kick and snare carry the beat; hats and cymbals above this mostly
// subdivide it.
constexpr double kOnsetTopHz = 3000.0;

struct AubioDeleter {
  void operator()(aubio_pvoc_t* p) const { del_aubio_pvoc(p); }
  void operator()(aubio_specdesc_t* p) const { del_aubio_specdesc(p); }
  void operator()(fvec_t* p) const { del_fvec(p); }
  void operator()(cvec_t* p) const { del_cvec(p); }
};
template <class T>
using Owned = std::unique_ptr<T, AubioDeleter>;

}  // namespace

OnsetCurve OnsetStrength(const MonoAudio& audio, bool wrapAround) {
  OnsetCurve curve;
  curve.frameRate = audio.rate / kHop;
  const std::size_t n = audio.samples.size();
  if (n < kWindow) return curve;

  Owned<aubio_pvoc_t> pvoc(new_aubio_pvoc(kWindow, kHop));
  Owned<aubio_specdesc_t> flux(new_aubio_specdesc("specflux", kWindow));
  Owned<fvec_t> hop(new_fvec(kHop));
  Owned<cvec_t> spectrum(new_cvec(kWindow));
  Owned<fvec_t> out(new_fvec(1));
  if (!pvoc || !flux || !hop || !spectrum || !out) return curve;

  // Only what lies below the cut counts, whatever the file's rate.
  const double cutHz = kOnsetTopHz;
  const auto firstCut = std::min<uint_t>(
      spectrum->length, static_cast<uint_t>(std::ceil(cutHz * kWindow / audio.rate)));
  auto feed = [&](std::size_t from, bool keep) {
    std::copy_n(audio.samples.begin() + static_cast<std::ptrdiff_t>(from), kHop, hop->data);
    aubio_pvoc_do(pvoc.get(), hop.get(), spectrum.get());
    std::fill(spectrum->norm + firstCut, spectrum->norm + spectrum->length, 0.0f);
    aubio_specdesc_do(flux.get(), spectrum.get(), out.get());
    if (keep) curve.values.push_back(std::max(0.0f, out->data[0]));
  };
  // Prime the window with the loop's end (or with silence).
  if (wrapAround) {
    for (std::size_t at = n - kWindow; at + kHop <= n; at += kHop) feed(at, false);
  }
  curve.values.reserve(n / kHop);
  for (std::size_t at = 0; at + kHop <= n; at += kHop) feed(at, true);
  return curve;
}

}  // namespace analysis
