#pragma once
// A context class as the factory sees it: its name (which also names its
// keyword file), its superclass, its class-level scoring and a way to make an
// instance. One object per class, made on first use.

#include "app/dialog/ContextScore.h"

#include <memory>
#include <string>

namespace quorva {

class Context;

class ContextClass {
public:
    using DefaultScoreFunction = int (*)();
    using KeyWordToTriggerFunction = ContextScore (*)(const ContextClass& self, const std::string& utterance);
    using AllocFunction = std::shared_ptr<Context> (*)();

    ContextClass(std::string name, const ContextClass* superclass, DefaultScoreFunction defaultScore,
                 KeyWordToTriggerFunction keyWordToTrigger, AllocFunction alloc);

    // The class object of T. T's static defaultScore and keyWordToTrigger are
    // found by name lookup, so a class that does not declare its own inherits
    // its superclass's, as class methods are inherited.
    template <class T>
    static const ContextClass& of(const char* name, const ContextClass* superclass)
    {
        static const ContextClass cls(name, superclass, &T::defaultScore, &T::keyWordToTrigger,
                                      []() -> std::shared_ptr<Context> { return std::make_shared<T>(); });
        return cls;
    }

    const std::string& name() const { return name_; }
    const ContextClass* superclass() const { return superclass_; }
    // Whether this class is other or derives from it.
    bool isSubclassOfClass(const ContextClass& other) const;

    int defaultScore() const { return defaultScore_(); }
    ContextScore keyWordToTrigger(const std::string& utterance) const { return keyWordToTrigger_(*this, utterance); }
    // A new instance with its defaults set, not yet given an instruction.
    std::shared_ptr<Context> alloc() const { return alloc_(); }

private:
    std::string name_;
    const ContextClass* superclass_;
    DefaultScoreFunction defaultScore_;
    KeyWordToTriggerFunction keyWordToTrigger_;
    AllocFunction alloc_;
};

}  // namespace quorva
