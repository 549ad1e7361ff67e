#pragma once
// The app's audio session: the category the app's sound is routed by and
// whether the session is active. The one audio output plays whatever the
// category, so both are kept for the app to read; interruptions (a call
// coming in) reach the delegate when the host or a test reports them.

namespace media {

class AudioSessionDelegate {
public:
    virtual ~AudioSessionDelegate() = default;
    virtual void beginInterruption() {}
    virtual void endInterruption() {}
};

class AudioSession {
public:
    enum class Category { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };

    static AudioSession& sharedInstance();

    Category category() const { return category_; }
    void setCategory(Category category) { category_ = category; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    // Not owned; cleared by its owner when it goes.
    AudioSessionDelegate* delegate() const { return delegate_; }
    void setDelegate(AudioSessionDelegate* delegate) { delegate_ = delegate; }

    // What the system tells the delegate when another sound takes the device, and gives it back.
    void beginInterruption();
    void endInterruption();

    void reset() { *this = AudioSession(); }

private:
    Category category_ = Category::SoloAmbient;
    bool active_ = true;
    AudioSessionDelegate* delegate_ = nullptr;
};

}  // namespace media
