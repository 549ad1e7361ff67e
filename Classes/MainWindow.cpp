/*
 * Builds the window, its views and the GL context at start-up, and takes them down again.
 * CreateWindowAndContext first assembles the view tree (GL view, overlay, launch image), then
 * makes the context, and last sizes the main surface from the GL view's layer. Everything lives in
 * two file-level objects, the window record and the context, which the getters expose as plain
 * pointers. Those pointers are null before creation and after DestroyWindowAndContext, which
 * releases GL objects while the context still exists.
 */
#include "Classes/MainWindow.h"

#include "Classes/AppController.h"
#include "Classes/EAGLView.h"
#include "Classes/GLFramebufferCalls.h"
#include "Classes/GLSurface.h"
#include "Classes/LaunchImage.h"
#include "Classes/MirunViewController.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/ActivityIndicatorView.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/ViewController.h"
#include "Frameworks/ui/Window.h"
#include "PlatformDependent/iPhonePlayer/HostServices.h"
#include "PlatformDependent/iPhonePlayer/PlayerHostViews.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/GfxDevice/GLDefaultFramebuffer.h"

namespace
{
MainWindow gMainWindow;
// The app's GL context: a surfaceless EGL context whose own framebuffer is
// unused; the main surface draws into renderbuffers of its own.
std::unique_ptr<GLSurface> gContext;

std::unique_ptr<GLSurface> MakeContext(int& apiVersion)
{
    // A supported version whose context can't be made falls through to the next one; apiVersion is
    // written only on success.
    for (int version : {2, 1})
    {
        if (!PlayerIsGLESApiSupported(version))
            continue;
        if (std::unique_ptr<GLSurface> context = GLSurface::Create(version, 1, 1))
        {
            apiVersion = version;
            return context;
        }
    }
    return nullptr;
}

void AddLaunchImage(MainWindow& main, const ui::Rect& screen)
{
    main.launchImage = std::make_shared<ui::ImageView>(ui::Image::imageNamed(GetLaunchImageName()));
    main.launchImage->setFrame(screen);
    // Only on a tablet does the image stretch with the GL view when the window turns.
    if (ui::Device::isPad())
    {
        main.launchImage->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
        main.launchImage->setAutoresizesSubviews(true);
    }
    if (ui::Device::current().screenScale > 0.0f)
        main.launchImage->setContentScaleFactor(ui::Device::current().screenScale);
    main.glView->addSubview(main.launchImage);
    main.activityIndicator = CreateActivityIndicator(*main.launchImage);
}
} // namespace

bool CreateWindowAndContext(void*& window, int& width, int& height, int& apiVersion)
{
    MainWindow& main = gMainWindow;
    const ui::Rect screen = ui::Device::screenBounds();
    main.window = std::make_shared<ui::Window>();
    main.glView = std::make_shared<EAGLView>(screen);
    main.viewController = std::make_shared<MirunViewController>();
    // With another kind of delegate the cast gives null and the window simply has no overlay.
    if (auto* app = dynamic_cast<AppController*>(ui::Application::shared().delegate()))
        if (std::shared_ptr<ui::ViewController> overlay = app->provideOverlayView())
        {
            // The overlay covers the GL view, as a window's root view covers
            // the window, and turns with it.
            overlay->view()->setFrame(main.glView->bounds());
            overlay->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                                 ui::ViewAutoresizingFlexibleHeight);
            main.glView->addSubview(overlay->view());
            // The controller keeps only a weak reference, so the overlay must be owned elsewhere
            // for turns to reach it.
            main.viewController->setOverlay(overlay);
        }
    main.viewController->setWantsFullScreenLayout(GetSystemVersionFlags().atLeast30);
    main.viewController->setGLView(main.glView);
    // Added after the overlay, so that the launch image lies above it.
    AddLaunchImage(main, screen);
    main.window->setRootViewController(main.viewController);
    SetKeyboardGLView(main.glView.get());
    SetPlayerHostViews(main.viewController.get(), main.glView.get());
    // Observers hear of the orientation once here, without waiting for the device to turn.
    foundation::NotificationCenter::defaultCenter().post(ui::Device::kOrientationDidChangeNotification,
                                                         &ui::Device::currentDevice());
    if (main.activityIndicator != nullptr)
        main.activityIndicator->setCenter(main.launchImage->center());

    // A context from an earlier call is reused; main.apiVersion still holds its version, since
    // both are reset together.
    if (gContext == nullptr)
        gContext = MakeContext(main.apiVersion);
    // On failure the out parameters stay untouched, while the views made above are kept until
    // DestroyWindowAndContext.
    if (gContext == nullptr)
        return false;
    // This must come before any surface call, because the version selects the table of GL
    // functions they use.
    SetSurfaceApiVersion(main.apiVersion);

    EAGLLayer& layer = main.glView->eaglLayer();
    // The scale has to be on the layer before InitGLSurface, which may multiply the layer's bounds
    // by it.
    layer.screenScale = ui::Device::current().screenScale;
    MainSurface& surface = GetMainSurface();
    InitGLSurface(surface, layer, PlayerUse32BitDisplayBuffer() ? kSurfaceColorRGBA8 : kSurfaceColorRGB565,
                  kSurfaceDepth16, PlayerGetMsaaSampleCount(0));
    // The size is read back from the surface because it is in pixels: 320 by 480 points may have
    // become 640 by 960.
    width = static_cast<int>(surface.width);
    height = static_cast<int>(surface.height);
    GLFramebufferCallsFor(main.apiVersion).viewport(0, 0, width, height);
    main.window->makeKeyAndVisible();
    window = main.window.get();
    apiVersion = main.apiVersion;
    return true;
}

MainWindow& GetMainWindow()
{
    return gMainWindow;
}

EAGLView* GetMainGLView()
{
    return gMainWindow.glView.get();
}

MirunViewController* GetMainViewController()
{
    return gMainWindow.viewController.get();
}

void DestroyWindowAndContext()
{
    // Deleting the surface's GL objects needs the context, so this precedes its reset and is
    // skipped when none was made.
    if (gContext != nullptr)
        DestroySurface(GetMainSurface());
    // A fresh surface also forgets the layer pointer, which would dangle once the GL view is
    // released below.
    GetMainSurface() = MainSurface();
    ForgetGLDefaultFramebuffer();
    gContext.reset();
    // The keyboard and the player hold plain pointers to these views, so they are cleared before
    // the last line drops the window's references.
    SetKeyboardGLView(nullptr);
    SetPlayerHostViews(nullptr, nullptr);
    gMainWindow = MainWindow();
}
