#include "PlatformDependent/iPhonePlayer/GameCenterRecords.h"

#include <cstdint>
#include <string>

#include "Runtime/Mono/CommonScriptingClasses.h"

namespace
{
// Sets the instance fields of a boxed record one after another.
class RecordFiller
{
public:
    explicit RecordFiller(MonoClass* klass) : m_Class(klass), m_Box(mono_object_new(mono_domain_get(), klass)) {}

    RecordFiller& Add(const std::string& text)
    {
        if (MonoClassField* field = NextField())
            mono_field_set_value(m_Box, field, mono_string_new(mono_domain_get(), text.c_str()));
        return *this;
    }
    RecordFiller& Add(MonoObject* object)
    {
        if (MonoClassField* field = NextField())
            mono_field_set_value(m_Box, field, object);
        return *this;
    }
    // A reference left null.
    RecordFiller& Skip()
    {
        NextField();
        return *this;
    }
    template <class Number> RecordFiller& Add(Number number)
    {
        if (MonoClassField* field = NextField())
            mono_field_set_value(m_Box, field, &number);
        return *this;
    }
    MonoObject* Box() const { return m_Box; }

private:
    MonoClassField* NextField()
    {
        while (MonoClassField* field = mono_class_get_fields(m_Class, &m_Iterator))
            if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
                return field;
        return nullptr;
    }

    MonoClass* m_Class;
    MonoObject* m_Box;
    void* m_Iterator = nullptr;
};

// An array of the record class, each element copied from its boxed record.
template <class Item, class MakeRecord>
MonoArray* MakeRecords(std::size_t index, const std::vector<Item>& items, MakeRecord makeRecord)
{
    MonoClass* klass = GetCommonScriptingClass(index);
    MonoArray* array = mono_array_new(mono_domain_get(), klass, items.size());
    const int elementSize = mono_class_array_element_size(klass);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        MonoObject* record = makeRecord(items[i]);
        mono_gc_wbarrier_value_copy(mono_array_addr_with_size(array, elementSize, i), mono_object_unbox(record), 1,
                                    klass);
    }
    return array;
}
} // namespace

MonoObject* MakeScoreRecord(const games::Score& score)
{
    return RecordFiller(GetCommonScriptingClass(kCommonGcScoreData))
        .Add(score.category)
        .Add(static_cast<std::int64_t>(score.value))
        .Add(static_cast<std::int32_t>(score.date))
        .Add(score.formattedValue)
        .Add(score.playerID)
        .Add(static_cast<std::int32_t>(score.rank))
        .Box();
}

MonoArray* MakeScoreRecords(const std::vector<games::Score>& scores)
{
    return MakeRecords(kCommonGcScoreData, scores, &MakeScoreRecord);
}

namespace
{
MonoObject* MakeAchievementRecord(const games::Achievement& achievement)
{
    return RecordFiller(GetCommonScriptingClass(kCommonGcAchievementData))
        .Add(achievement.identifier)
        .Add(achievement.percentComplete)
        .Add(static_cast<std::int32_t>(achievement.isCompleted() ? 1 : 0))
        .Add(static_cast<std::int32_t>(achievement.hidden ? 1 : 0))
        .Add(static_cast<std::int32_t>(achievement.lastReportedDate))
        .Box();
}
} // namespace

MonoArray* MakeAchievementRecords(const std::vector<games::Achievement>& achievements)
{
    return MakeRecords(kCommonGcAchievementData, achievements, &MakeAchievementRecord);
}

MonoObject* MakeAchievementDescriptionRecord(const games::AchievementDescription& description)
{
    return RecordFiller(GetCommonScriptingClass(kCommonGcAchievementDescriptionData))
        .Add(description.identifier)
        .Add(description.title)
        .Skip()
        .Add(description.achievedDescription)
        .Add(description.unachievedDescription)
        .Add(static_cast<std::int32_t>(description.hidden ? 1 : 0))
        .Add(static_cast<std::int32_t>(description.maximumPoints))
        .Box();
}

MonoObject* MakeUserProfileRecord(const std::string& alias, const std::string& playerID, bool isFriend,
                                  MonoObject* image)
{
    return RecordFiller(GetCommonScriptingClass(kCommonGcUserProfileData))
        .Add(alias)
        .Add(playerID)
        .Add(static_cast<std::int32_t>(isFriend ? 1 : 0))
        .Add(image)
        .Box();
}
