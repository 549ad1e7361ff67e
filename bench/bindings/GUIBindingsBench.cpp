/*
 * Measures text sizing and point unclipping called from C#. BenchLoops() builds the shared state
 * once: a letter font, a style made in C# with that font, and an open clip stack. Managed sizing
 * goes through the style's wrapper, while the native loop uses the GUIStyle behind it, so both
 * measure the same style. Empty internal calls of matching shape show how much of the managed time
 * is the call itself.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Misc/CharacterInfo.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/UTF16Text.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;
// With LetterFont's widths this is 17 letters of 8 and 3 spaces of 4, or 136 + 12 = 148 units of
// glyph width.
constexpr const char* kText = "abcde fghij klmno pq";

// The baselines' internal calls: the same shapes, doing nothing.
void EmptyCalcSize(void*, MonoString*, MonoObject*, Vector2f* size)
{
    *size = Vector2f();
}

// Copies the point through, so the baseline still reads its argument and returns a struct by
// value.
Vector2f EmptyUnclip(const Vector2f* point)
{
    return *point;
}

// A character-rect font of the lower-case letters and the space, 8 units
// wide, lines 16 apart.
Font& LetterFont()
{
    // Made by hand rather than loaded, so the instance ID, the defaults and the glyph list are all
    // supplied here before FinishLoad.
    Object* object = Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceID(object);
    Font& font = *static_cast<Font*>(object);
    font.Reset();
    font.SetGridFont(false);
    font.SetLineSpacing(16);
    std::vector<CharacterInfo>& glyphs = font.GetCharacterRects();
    for (char code = 'a'; code <= 'z'; ++code)
    {
        CharacterInfo glyph;
        glyph.index = static_cast<std::uint8_t>(code);
        glyph.vert = Rectf(0, 0, 7, -12);
        glyph.uv = Rectf(0.25f, 0.5f, 0.125f, 0.0625f);
        glyph.width = 8;
        glyphs.push_back(glyph);
    }
    // The space has a width but no rectangles set here: it moves the pen by 4, half a letter.
    CharacterInfo space;
    space.index = ' ';
    space.width = 4;
    glyphs.push_back(space);
    font.FinishLoad(1);
    return font;
}

struct Loops
{
    MonoClass* loops;
    MonoObject* style;
    // Borrowed from the managed style, so it is valid for as long as that object lives.
    const GUIStyle* record;
};

// One style made from C# in the letter font; the clip stack begun once.
const Loops& BenchLoops()
{
    static const Loops loops = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall<&EmptyCalcSize>("GUILoops::EmptyCalcSize");
        RegisterInternalCall<&EmptyUnclip>("GUILoops::EmptyUnclip");
        MonoClass* klass = manager.FindClassInAssemblies("GUILoops", "");
        // Mono takes reference-type arguments as the object pointer itself, unlike the address
        // needed for a value such as an int.
        void* font[] = {WrapNativeObject(&LetterFont())};
        MonoObject* style =
            mono_runtime_invoke(mono_class_get_method_from_name(klass, "MakeStyle", 1), nullptr, font, nullptr);
        // The handle is not kept, so the style stays pinned until the program ends, and with it
        // the raw pointers stored in Loops.
        mono_gchandle_new(style, true);
        void* styleArgument[] = {style};
        // The address comes back as a boxed value. BoxedPayload finds the data behind the object
        // header, which is then read as the GUIStyle pointer.
        MonoObject* address = mono_runtime_invoke(mono_class_get_method_from_name(klass, "StyleAddress", 1), nullptr,
                                                  styleArgument, nullptr);
        // The clip state is initialised before Begin uses it; the Unclip loops rely on the stack
        // being open.
        InitGUIClip();
        GUIEvent event;
        GetGUIClipState().Begin(event, kGUILayout);
        return Loops{klass, style, *static_cast<const GUIStyle**>(BoxedPayload(address))};
    }();
    return loops;
}

void BM_ManagedCalcSize(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "CalcSize", kCallsPerLoop, {BenchLoops().style});
}
void BM_CalcSizeEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "CalcSizeEmpty", kCallsPerLoop, {BenchLoops().style});
}
void BM_NativeCalcSize(benchmark::State& state)
{
    const GUIStyle& style = *BenchLoops().record;
    // Widens each char to one 16-bit unit, which is correct because the text is plain ASCII. Done
    // once, outside the timed loop.
    const std::vector<std::uint16_t> units(kText, kText + std::char_traits<char>::length(kText));
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kCallsPerLoop; ++i)
        {
            // Made anew for each call, so the native time includes wrapping the text but not
            // converting it.
            const UTF16Text text(units.data(), static_cast<int>(units.size()));
            sum += style.CalcSize(text, nullptr).x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void BM_ManagedUnclip(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "Unclip", kCallsPerLoop);
}
void BM_UnclipEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "UnclipEmpty", kCallsPerLoop);
}
} // namespace

BENCHMARK(BM_ManagedCalcSize);
BENCHMARK(BM_CalcSizeEmpty);
BENCHMARK(BM_NativeCalcSize);
BENCHMARK(BM_ManagedUnclip);
BENCHMARK(BM_UnclipEmpty);

const bool kCalcSizeRatioRegistered = RegisterBenchRatio("BM_ManagedCalcSize", "BM_NativeCalcSize");
const bool kCalcSizeEmptyRatioRegistered = RegisterBenchRatio("BM_CalcSizeEmpty", "BM_NativeCalcSize");
// Unclip has no native loop here, so its partner is the empty call.
const bool kUnclipRatioRegistered = RegisterBenchRatio("BM_ManagedUnclip", "BM_UnclipEmpty");
