#pragma once

#include <cstdint>
#include <utility>

#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferKinds.h"
#include "Runtime/Utilities/dynamic_array.h"

// Hands every object reference an object holds to a functor, without knowing
// the object's class: cloning, dependency collection and the unused-asset
// collector find or rewrite references this way. Fields that cannot hold a
// reference are skipped at compile time.
//
// Meta flags accumulate down the fields: a reference sees the flags of every
// enclosing field that declared some.
class PPtrRemapTransfer
{
public:
    // With writeBack clear the functor's answers are only looked at.
    PPtrRemapTransfer(std::uint32_t flags, bool writeBack);
    PPtrRemapTransfer(const PPtrRemapTransfer&) = delete;
    PPtrRemapTransfer& operator=(const PPtrRemapTransfer&) = delete;

    // Not owned; set before the first visit.
    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    std::uint32_t GetFlags() const { return m_Flags; }
    std::uint32_t GetMetaFlags() const { return m_CurrentMetaFlags; }
    bool IsWritingBack() const { return m_WriteBack; }

    void PushMetaFlag(std::uint32_t metaFlags);
    void PopMetaFlag();

    template <class T> void Transfer(T& data, const char*, std::uint32_t metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::kMayContainReferences)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template <class T> void TransferWithTypeString(T&, const char*, const char*, std::uint32_t = 0) {}
    template <class T> void TransferBasicData(T&) {}

    template <class Reference> void TransferPPtr(Reference& data)
    {
        const int remapped = m_Functor->MapInstanceID(data.GetInstanceID(), m_CurrentMetaFlags);
        if (m_WriteBack)
            data.SetInstanceID(remapped);
    }

    template <class Container> void TransferSTLStyleArray(Container& data, std::uint32_t)
    {
        for (auto& element : data)
            Transfer(element, "data");
    }

    // Keys are const in place, so a container whose keys may hold references
    // is rebuilt from remapped copies.
    template <class Container> void TransferSTLStyleMap(Container& data)
    {
        using Element = typename MutableElementOf<Container>::Type;
        using Key = typename Container::key_type;
        if constexpr (SerializeTraits<Key>::kMayContainReferences)
        {
            // Same order and allocator: containers may allocate under a label.
            Container remapped(data.key_comp(), data.get_allocator());
            for (const auto& stored : data)
            {
                Element element(stored);
                Transfer(element, "data");
                remapped.insert(std::move(element));
            }
            if (m_WriteBack)
                data.swap(remapped);
        }
        else
        {
            for (auto& stored : data)
                Transfer(stored.second, "second");
        }
    }

    void TransferTypeless(std::uint32_t&, const char*, std::uint32_t = 0) {}
    void TransferTypelessData(std::uint32_t, const void*) {}
    void BeginTransfer(const char*, const char*, const void*, std::uint32_t) {}
    void EndTransfer() {}
    void SetVersion(int) {}
    void AddMetaFlag(std::uint32_t) {}
    void Align() {}

private:
    GenerateIDFunctor* m_Functor = nullptr;
    dynamic_array<std::uint32_t> m_MetaFlagStack;
    std::uint32_t m_CurrentMetaFlags = 0;
    std::uint32_t m_Flags;
    bool m_WriteBack;
};
