/*
 * Describes a context class at run time, so that code holding only a name or a pointer can score
 * it and create it. The superclass is kept as a plain pointer and must live as long as this
 * object.
 */
#include "app/dialog/ContextClass.h"

namespace quorva {

ContextClass::ContextClass(std::string name, const ContextClass* superclass, DefaultScoreFunction defaultScore,
                           KeyWordToTriggerFunction keyWordToTrigger, AllocFunction alloc)
    : name_(std::move(name)),
      superclass_(superclass),
      defaultScore_(defaultScore),
      keyWordToTrigger_(keyWordToTrigger),
      alloc_(alloc)
{
}

bool ContextClass::isSubclassOfClass(const ContextClass& other) const
{
    // Classes are compared by address, not by name, which works because of() keeps one object for
    // each type. The walk starts at this class, so a class counts as a subclass of itself.
    for (const ContextClass* cls = this; cls; cls = cls->superclass_) {
        if (cls == &other)
            return true;
    }
    return false;
}

}  // namespace quorva
