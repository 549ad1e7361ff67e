#pragma once

#include "Runtime/GUI/GUIClip.h"
#include "Runtime/Misc/ScreenManager.h"

// The GUI clip state and a 320 x 480 screen for scripts' GUI passes. What a
// test found installed is left installed, the screen at its old size.
class GUIPassScreen
{
public:
    GUIPassScreen()
        : m_OwnsClip(GetGUIClipStatePtr() == nullptr)
    {
        InitGUIClip();
        m_OwnsScreen = GetScreenManager() == nullptr;
        if (m_OwnsScreen)
            InstallScreenManager(new ScreenManager);
        m_Width = GetScreenManager()->GetWidth();
        m_Height = GetScreenManager()->GetHeight();
        GetScreenManager()->SetScreenSize(320, 480);
    }
    ~GUIPassScreen()
    {
        if (m_OwnsScreen)
            ReleaseScreenManager();
        else
            GetScreenManager()->SetScreenSize(m_Width, m_Height);
        if (m_OwnsClip)
            CleanupGUIClip();
    }
    GUIPassScreen(const GUIPassScreen&) = delete;
    GUIPassScreen& operator=(const GUIPassScreen&) = delete;

private:
    bool m_OwnsClip;
    bool m_OwnsScreen = false;
    int m_Width = 0;
    int m_Height = 0;
};
