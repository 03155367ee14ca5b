// CCorrectionParam: the five colour-correction values of a CImage: offsets
// added to the red, green and blue channels, and the brightness and contrast
// changes.  All 0 means no correction.
#pragma once

class CCorrectionParam {
 public:
  CCorrectionParam() = default;
  CCorrectionParam(const CCorrectionParam& other) = default;
  CCorrectionParam& operator=(const CCorrectionParam& other) = default;
  virtual ~CCorrectionParam() = default;

  // Channel offsets from -255 to 255; false, value kept, outside.
  bool SetR(int value);
  bool SetG(int value);
  bool SetB(int value);
  // Brightness and contrast from -100 to 100; false, value kept, outside.
  bool SetBrightness(int value);
  bool SetContrast(int value);
  int GetR() const { return m_r; }
  int GetG() const { return m_g; }
  int GetB() const { return m_b; }
  int GetBrightness() const { return m_brightness; }
  int GetContrast() const { return m_contrast; }

  // All five to 0.
  void Initialize() { *this = CCorrectionParam(); }
  // True when all five are 0.
  bool IsInitialized() const {
    return m_r == 0 && m_g == 0 && m_b == 0 && m_brightness == 0 && m_contrast == 0;
  }

 protected:
  int m_r = 0;
  int m_g = 0;
  int m_b = 0;
  int m_brightness = 0;
  int m_contrast = 0;
};
