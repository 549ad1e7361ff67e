/*
 * Turns a shape descriptor into the matching shape object, choosing by its kind field and handing
 * ownership to the caller.
 */
#include "External/physicskit/ShapeFactory.h"

#include "External/physicskit/HeightFieldShape.h"
#include "External/physicskit/MeshShapes.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "External/physicskit/WheelShape.h"

namespace physicskit {

std::unique_ptr<Shape> makeShape(Actor& actor, const ShapeDesc& desc)
{
    // The casts are unchecked, so kind must agree with the descriptor's real type; a box kind on a
    // sphere descriptor would read the wrong fields.
    switch (desc.kind) {
    case ShapeKindBox:
        return std::make_unique<BoxShape>(actor, static_cast<const BoxShapeDesc&>(desc));
    case ShapeKindSphere:
        return std::make_unique<SphereShape>(actor, static_cast<const SphereShapeDesc&>(desc));
    case ShapeKindCapsule:
        return std::make_unique<CapsuleShape>(actor, static_cast<const CapsuleShapeDesc&>(desc));
    case ShapeKindConvex:
        return std::make_unique<ConvexShape>(actor, static_cast<const ConvexShapeDesc&>(desc));
    case ShapeKindWheel:
        return std::make_unique<WheelShape>(actor, static_cast<const WheelShapeDesc&>(desc));
    case ShapeKindHeightField:
        return std::make_unique<HeightFieldShape>(actor, static_cast<const HeightFieldShapeDesc&>(desc));
    // Meshes leave the switch for the final return, which gives every path a result.
    case ShapeKindTriangleMesh:
        break;
    }
    return std::make_unique<TriangleMeshShape>(actor, static_cast<const TriangleMeshShapeDesc&>(desc));
}

}  // namespace physicskit
