#pragma once

// A drawing object whose answers a test sets, for the few cases that no real drawing
// can produce: a distance of exactly the hit tolerance, a composite whose Convert gives
// no object. Everything else raises 438, as an unsupported late-bound call does.

#include <functional>
#include <memory>

#include "host/DrawingObject.h"

namespace test_support {

class FakeGeometry : public host::IGeometry {
 public:
  explicit FakeGeometry(std::function<double(double&, double&, double&)> distance)
      : distance_(std::move(distance)) {}
  void GetEndPoints(double&, double&, double&, double&) override {
    host::RaiseNotSupported(u"FakeGeometry");
  }
  double MinDistanceFromPoint(double& x, double& y, double& aux) override {
    return distance_(x, y, aux);
  }

 private:
  std::function<double(double&, double&, double&)> distance_;
};

class FakeDrawingObject : public host::IDrawingObject {
 public:
  std::int32_t type = host::LineType;
  host::String layer = u"SYMBOL";
  // Answers MinDistanceFromPoint of the object's geometry.
  std::function<double(double& x, double& y, double& aux)> distance;
  int convertCalls = 0;

  std::int32_t Type() override { return type; }
  const host::String& Layer() override { return layer; }
  host::GeometryPtr GetGeometry() override { return std::make_shared<FakeGeometry>(distance); }
  // A composite that the host cannot turn into a group.
  host::DrawingObjectPtr Convert() override {
    ++convertCalls;
    return nullptr;
  }

  void Range(double&, double&, double&, double&) override { Unsupported(); }
  host::VBool IsAttributeSetPresent(const host::String&) override { Unsupported(); }
  host::AttributeSetsPtr AttributeSets() override { Unsupported(); }
  host::AttributeSetPtr AttributeSets(const host::String&) override { Unsupported(); }
  std::int32_t Count() override { Unsupported(); }
  host::DrawingObjectPtr Item(std::int32_t&) override { Unsupported(); }
  void Ungroup() override { Unsupported(); }
  double x() override { Unsupported(); }
  double y() override { Unsupported(); }
  void GetOrigin(double&, double&, double&) override { Unsupported(); }
  host::String Text() override { Unsupported(); }

 private:
  [[noreturn]] static void Unsupported() { host::RaiseNotSupported(u"FakeDrawingObject"); }
};

}  // namespace test_support
