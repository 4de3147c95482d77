// Sliders whose value reaches assistive technology in a unit of their own: the volume
// slider keeps hundredths of a decibel, a screen reader hears decibels. UI thread only.
#pragma once

class QSlider;

// From now on the slider's accessible value, range and step are its positions divided by
// positionsPerUnit (100 for hundredths of a decibel). Call before anything asks the
// slider for its accessible interface.
void ExposeSliderInUnits(QSlider* slider, int positionsPerUnit);
