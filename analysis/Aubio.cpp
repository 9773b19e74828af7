// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/Aubio.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace analysis {

namespace {

// Fn is deduced from the field passed in, so the cast gets its type from aubio's own header.
// Nothing checks the string against the field: a mismatched pair compiles and goes wrong only when
// called.
template <class Fn>
void Resolve(void* library, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(::dlsym(library, name));
  if (!fn) throw std::runtime_error(std::string("the sound analysis library lacks ") + name);
}

AubioApi Load() {
  // Kept loaded for the rest of the run.
  static void* library = nullptr;
  // The handle outlives a failed Resolve, so a retry skips dlopen and looks the names up again.
  // RTLD_NOW brings unresolved symbols to light here rather than in the middle of an analysis.
  if (!library) library = ::dlopen(QUORVANE_AUBIO_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // Reading dlerror clears it, so it is read once; it may be null, which std::string must not be
    // given.
    const char* why = ::dlerror();
    throw std::runtime_error(std::string("cannot load the sound analysis library: ") +
                             (why ? why : QUORVANE_AUBIO_SONAME));
  }
  AubioApi api{};
  Resolve(library, api.newFvec, "new_fvec");
  Resolve(library, api.delFvec, "del_fvec");
  Resolve(library, api.newCvec, "new_cvec");
  Resolve(library, api.delCvec, "del_cvec");
  Resolve(library, api.newWindow, "new_aubio_window");
  Resolve(library, api.newFft, "new_aubio_fft");
  Resolve(library, api.delFft, "del_aubio_fft");
  Resolve(library, api.fftDoComplex, "aubio_fft_do_complex");
  Resolve(library, api.fftGetNorm, "aubio_fft_get_norm");
  Resolve(library, api.newSpecdesc, "new_aubio_specdesc");
  Resolve(library, api.delSpecdesc, "del_aubio_specdesc");
  Resolve(library, api.specdescDo, "aubio_specdesc_do");
  Resolve(library, api.newPitch, "new_aubio_pitch");
  Resolve(library, api.delPitch, "del_aubio_pitch");
  Resolve(library, api.pitchDo, "aubio_pitch_do");
  Resolve(library, api.pitchSetUnit, "aubio_pitch_set_unit");
  Resolve(library, api.pitchSetSilence, "aubio_pitch_set_silence");
  Resolve(library, api.pitchGetConfidence, "aubio_pitch_get_confidence");
  return api;
}

}  // namespace

const AubioApi& Aubio() {
  // A throwing initialisation is tried again on the next call.
  static const AubioApi api = Load();
  return api;
}

// Members initialise in declaration order, so aubio_ is bound before the calls made through it. A
// failed allocation leaves a null pointer for Ready() to report.
MagnitudeSpectrum::MagnitudeSpectrum(uint_t size)
    : aubio_(Aubio()),
      fft_(aubio_.newFft(size)),
      window_(aubio_.newWindow(const_cast<char_t*>("hanningz"), size)),
      frame_(aubio_.newFvec(size)),
      complex_(aubio_.newFvec(size)),
      norm_(aubio_.newCvec(size)) {}

// Needs Ready() to be true and a full frame readable at `samples`, which stays unchanged because
// the windowed copy goes into frame_. A frame of 2048 gives 1025 magnitudes.
const smpl_t* MagnitudeSpectrum::Of(const float* samples) {
  for (uint_t i = 0; i < frame_->length; ++i) frame_->data[i] = samples[i] * window_->data[i];
  aubio_.fftDoComplex(fft_.get(), frame_.get(), complex_.get());
  aubio_.fftGetNorm(complex_.get(), norm_.get());
  return norm_->norm;
}

}  // namespace analysis
