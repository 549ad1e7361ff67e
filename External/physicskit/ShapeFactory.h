#pragma once

#include <memory>

namespace physicskit {

class Actor;
class Shape;
struct ShapeDesc;

// The shape class that matches the descriptor's kind; desc must be valid.
std::unique_ptr<Shape> makeShape(Actor& actor, const ShapeDesc& desc);

}  // namespace physicskit
