// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few aubio calls the analysis makes, reached through the library loaded
// on first use. Linking aubio would load its codec dependencies (some 140
// libraries, about 0.2 s) into every run of the programs, even runs that
// never listen to a sound.

#include <aubio/aubio.h>

#include <cstddef>
#include <memory>

namespace analysis {

struct AubioApi {
  decltype(&::new_fvec) newFvec;
  decltype(&::del_fvec) delFvec;
  decltype(&::new_cvec) newCvec;
  decltype(&::del_cvec) delCvec;
  decltype(&::new_aubio_window) newWindow;
  decltype(&::new_aubio_fft) newFft;
  decltype(&::del_aubio_fft) delFft;
  decltype(&::aubio_fft_do_complex) fftDoComplex;
  decltype(&::aubio_fft_get_norm) fftGetNorm;
  decltype(&::new_aubio_specdesc) newSpecdesc;
  decltype(&::del_aubio_specdesc) delSpecdesc;
  decltype(&::aubio_specdesc_do) specdescDo;
  decltype(&::new_aubio_pitch) newPitch;
  decltype(&::del_aubio_pitch) delPitch;
  decltype(&::aubio_pitch_do) pitchDo;
  decltype(&::aubio_pitch_set_unit) pitchSetUnit;
  decltype(&::aubio_pitch_set_silence) pitchSetSilence;
  decltype(&::aubio_pitch_get_confidence) pitchGetConfidence;
};

// The loaded library's calls. Throws std::runtime_error when it cannot be
// loaded; a later call tries again.
[[nodiscard]] const AubioApi& Aubio();

// Frees what the library made, through the library.
struct AubioDeleter {
  void operator()(aubio_fft_t* p) const { Aubio().delFft(p); }
  void operator()(aubio_pitch_t* p) const { Aubio().delPitch(p); }
  void operator()(fvec_t* p) const { Aubio().delFvec(p); }
  void operator()(cvec_t* p) const { Aubio().delCvec(p); }
};
template <class T>
using AubioOwned = std::unique_ptr<T, AubioDeleter>;

// The magnitude spectrum of one frame at a time, through a Hann window.
class MagnitudeSpectrum {
 public:
  explicit MagnitudeSpectrum(uint_t size);
  // False when the library could not make its buffers.
  [[nodiscard]] bool Ready() const { return fft_ && window_ && frame_ && complex_ && norm_; }
  [[nodiscard]] std::size_t Bins() const { return norm_->length; }
  // The magnitudes of the `size` samples from `samples`, Bins() of them;
  // valid until the next call.
  const smpl_t* Of(const float* samples);

 private:
  const AubioApi& aubio_;
  AubioOwned<aubio_fft_t> fft_;
  AubioOwned<fvec_t> window_, frame_, complex_;
  AubioOwned<cvec_t> norm_;
};

}  // namespace analysis
