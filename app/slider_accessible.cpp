/*
 * Replaces the accessible interface of chosen sliders with one that speaks in units instead of
 * positions. ExposeSliderInUnits stores the divisor as a property on the slider, and the factory
 * reads it when Qt asks for an interface.
 */
#include "app/slider_accessible.h"

#include <cmath>

#include <QtGui/QAccessibleValueInterface>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QSlider>

namespace {

constexpr char kUnitProperty[] = "positionsPerAccessibleUnit";

class SliderInUnits : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  SliderInUnits(QSlider* slider, int positionsPerUnit)
      : QAccessibleWidget(slider, QAccessible::Slider), perUnit(positionsPerUnit) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast must name the value interface: with two base classes its address differs from that
    // of the object.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QVariant currentValue() const override { return InUnits(Slider()->value()); }
  void setCurrentValue(const QVariant& value) override {
    // Rounds because a decimal times perUnit may land just below the whole position, and
    // truncation would then lose a step. With 100 per unit, -6.5 becomes -650.
    Slider()->setValue(static_cast<int>(std::lround(value.toDouble() * perUnit)));
  }
  QVariant maximumValue() const override { return InUnits(Slider()->maximum()); }
  QVariant minimumValue() const override { return InUnits(Slider()->minimum()); }
  QVariant minimumStepSize() const override { return InUnits(Slider()->singleStep()); }

 private:
  QSlider* Slider() const { return static_cast<QSlider*>(widget()); }
  double InUnits(int position) const { return static_cast<double>(position) / perUnit; }

  int perUnit;
};

QAccessibleInterface* SliderInUnitsFactory(const QString&, QObject* object) {
  auto* slider = qobject_cast<QSlider*>(object);
  if (slider == nullptr) return nullptr;
  // A slider without the property reads as 0, and the null result leaves it to Qt's other
  // factories.
  const int perUnit = slider->property(kUnitProperty).toInt();
  return perUnit > 0 ? new SliderInUnits(slider, perUnit) : nullptr;
}

}  // namespace

void ExposeSliderInUnits(QSlider* slider, int positionsPerUnit) {
  // A static initializer runs once, so further sliders do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(SliderInUnitsFactory);
    return true;
  }();
  static_cast<void>(installed);
  slider->setProperty(kUnitProperty, positionsPerUnit);
}
