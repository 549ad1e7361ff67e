#pragma once

#include <memory>

namespace ui {
class ActivityIndicatorView;
class ImageView;
class ViewController;
class Window;
} // namespace ui
class EAGLView;
class MirunViewController;

// The window, GL view, controller, launch image and GL context the engine
// asks for at start-up; made once, kept until DestroyWindowAndContext.
struct MainWindow
{
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<EAGLView> glView;
    std::shared_ptr<MirunViewController> viewController;
    std::shared_ptr<ui::ImageView> launchImage;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator;
    int apiVersion = 0;
};

// Builds everything and makes the context current: ES 2.0, else ES 1.1, each
// only where the player supports it. False when no context could be made.
bool CreateWindowAndContext(void*& window, int& width, int& height, int& apiVersion);
MainWindow& GetMainWindow();
EAGLView* GetMainGLView();
MirunViewController* GetMainViewController();
// Destroys the surface, then drops the context and the window.
void DestroyWindowAndContext();
