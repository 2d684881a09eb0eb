#pragma once

#include <cstdint>
#include <memory>

#include "host/AttributeSets.h"
#include "host/HostTypes.h"

namespace host {

// The geometry of a drawing object, as GetGeometry yields it.
class IGeometry : public platform::Object {
 public:
  // A line's first and second end; other kinds raise 438.
  virtual void GetEndPoints(double& x1, double& y1, double& x2, double& y2) = 0;
  // Least distance from (x, y) to the geometry. aux belongs to the host.
  virtual double MinDistanceFromPoint(double& x, double& y, double& aux) = 0;
};
using GeometryPtr = std::shared_ptr<IGeometry>;

class IDrawingObject;
using DrawingObjectPtr = std::shared_ptr<IDrawingObject>;

// Every drawing object offers the whole operation table; an operation its kind does
// not have raises the host error 438, as a late-bound call would.
class IDrawingObject : public platform::Object {
 public:
  virtual std::int32_t Type() = 0;
  // Valid while the object lives and is not asked again.
  virtual const String& Layer() = 0;
  virtual void Range(double& xmin, double& ymin, double& xmax, double& ymax) = 0;
  virtual GeometryPtr GetGeometry() = 0;
  // Composite objects: a new group of the pieces, placed in the drawing.
  virtual DrawingObjectPtr Convert() = 0;

  virtual VBool IsAttributeSetPresent(const String& setName) = 0;
  virtual AttributeSetsPtr AttributeSets() = 0;
  virtual AttributeSetPtr AttributeSets(const String& setName) = 0;

  // Groups.
  virtual std::int32_t Count() = 0;
  virtual DrawingObjectPtr Item(std::int32_t& index) = 0;  // from 1
  virtual void Ungroup() = 0;

  // Points.
  virtual double x() = 0;
  virtual double y() = 0;

  // Text boxes.
  virtual void GetOrigin(double& x, double& y, double& z) = 0;
  virtual String Text() = 0;
};

}  // namespace host
