#include "Runtime/BaseClasses/PlaceholderClasses.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "Runtime/BaseClasses/ClassRegistry.h"

namespace
{
struct PlaceholderClass
{
    int classID;
    const char* className;
    int baseClassID;
    bool isAbstract;
};

// Classes whose code belongs to subsystems not built yet. They are registered
// with their IDs, names and bases so that class queries and the derived-from
// matrix are complete from the start; they have no factory, so no object of
// them can be produced. A subsystem that builds one of these classes removes
// its row here and adds the class's stub to RegisterAllClasses.
constexpr PlaceholderClass kPlaceholderClasses[] = {
    {121, "Flare", 130, false},
};

template <std::size_t Row> void RegisterPlaceholderClass()
{
    constexpr PlaceholderClass placeholder = kPlaceholderClasses[Row];
    EnsureClassRegistered(placeholder.baseClassID);
    RegisterClassInfo(placeholder.classID, placeholder.baseClassID, placeholder.className, 0, nullptr,
                      placeholder.isAbstract);
}

template <std::size_t... Rows> void RegisterPlaceholderStubs(std::index_sequence<Rows...>)
{
    (RegisterClassCallbacks(kPlaceholderClasses[Rows].classID, &RegisterPlaceholderClass<Rows>, nullptr, nullptr),
     ...);
}
} // namespace

void RegisterPlaceholderClasses()
{
    RegisterPlaceholderStubs(std::make_index_sequence<std::size(kPlaceholderClasses)>());
}
