/*
 * Starts the shell: it checks the command line, fills in the input layer's callbacks, registers
 * the script modules and the delegate class, then hands control to the UI application. That last
 * call runs the main loop, so the setup has to come before it. A bad "--gles" value ends the run
 * early with exit code 2.
 */
#include "Classes/main.h"

#include <cstdio>
#include <cstring>

#include "Classes/AppController.h"
#include "Classes/InputLayerCalls.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/Application.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
// The highest GL ES version the arguments allow: 2 unless "--gles 1"; 0 for
// a version that is neither.
int HighestGLESVersion(int argc, char** argv)
{
    int highest = 2;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--gles") != 0)
            continue;
        // The value is consumed here through ++i, so the loop does not look at it again; the bound
        // check keeps argv from being read past argc.
        const char* version = i + 1 < argc ? argv[++i] : "";
        if (std::strcmp(version, "1") == 0)
            highest = 1;
        else if (std::strcmp(version, "2") == 0)
            highest = 2;
        else
            return 0;
    }
    // With repeated options the last one wins: "--gles 1 --gles 2" gives 2.
    return highest;
}
} // namespace

int ShellMain(int argc, char** argv)
{
    PlayerStartHook(argc);
    const int highestGLES = HighestGLESVersion(argc, argv);
    if (highestGLES == 0)
    {
        std::fprintf(stderr, "--gles takes 1 (OpenGL ES 1.1) or 2 (OpenGL ES 2.0)\n");
        return 2;
    }
    PlayerLimitGLESApi(highestGLES);
    InputLayerCalls& input = GetInputLayerCalls();
    input.updateDeviceInput = &PlayerUpdateDeviceInput;
    input.setAcceleration = &PlayerSetAcceleration;
    input.createKeyboardControls = &CreateKeyboardControls;

    RegisterScriptModules();
    APP_LOG("-> registered mono modules %p", 
            reinterpret_cast<void*>(static_cast<void (*)()>(&RegisterScriptModules)));

    AppController::registerClass();
    ui::ApplicationMain(argc, argv, nullptr, AppController::kClassName);
    return 0;
}
