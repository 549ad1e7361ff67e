/*
 * Turns a contact record into the receiver's view, copying the contacts so that the record stays
 * as it was for the other side.
 */
#include "Runtime/Dynamics/CollisionRecords.h"

#include <utility>

CollisionView ViewFromReceiver(const ContactRecord& record)
{
    // A reversed record is received by side 1, so the other side is 0.
    const int other = record.reverse ? 0 : 1;
    CollisionView view{record.bodies[other], record.colliders[other],
                       record.reverse ? record.relativeVelocity : -record.relativeVelocity,
                       record.contacts};
    if (record.reverse)
    {
        for (ContactPoint& point : view.contacts)
        {
            std::swap(point.thisCollider, point.otherCollider);
            point.normal = -point.normal;
        }
    }
    return view;
}
