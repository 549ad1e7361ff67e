#pragma once

#include <chrono>
#include <cstdint>

// The clock draw and batch times are measured with (the statistics' ticks).
inline std::int64_t GetDrawTimerTicks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What one frame cost: state changes, draws and batches, and the screen.
struct FrameStats
{
    struct StateChanges
    {
        int renderTexture = 0;
        int vboUploads = 0;
        int vboUploadBytes = 0;
        int ibUploads = 0;
        int ibUploadBytes = 0;
    };
    struct DrawStats
    {
        int calls = 0;
        int tris = 0;
        int trisSent = 0;
        int verts = 0;
        int batches = 0;
        int batchedCalls = 0;
        int batchedTris = 0;
        int batchedVerts = 0;
        std::int64_t usedTicks = 0;
        std::int64_t batchedTicks = 0;
        // Spent clearing camera rectangles.
        std::int64_t clearTicks = 0;

        void AddDrawCall(int triangles, int trianglesSent, int vertices, std::int64_t ticks)
        {
            ++calls;
            tris += triangles;
            trisSent += trianglesSent;
            verts += vertices;
            usedTicks += ticks;
        }
        void AddBatch(int meshes, int triangles, int vertices, std::int64_t ticks)
        {
            ++batches;
            batchedCalls += meshes;
            batchedTris += triangles;
            batchedVerts += vertices;
            batchedTicks += ticks;
        }
    };
    struct ScreenStats
    {
        int width = 64;
        int height = 64;
        int antiAliasing = 0;
        int screenBytes = 0;

        // Front buffer, then back and depth buffers once per sample.
        void Set(int w, int h, int frontBytes, int backBytes, int depthBytes, int samples)
        {
            width = w;
            height = h;
            antiAliasing = samples;
            screenBytes = w * h * (frontBytes + (backBytes + depthBytes) * (samples > 1 ? samples : 1));
        }
    };

    StateChanges stateChanges;
    DrawStats drawCalls;
    int extraCounters[5] = {};
    float accumulatedFrameTime = 0.0f;
    float frameTimeSlack = 0.0f;
    ScreenStats screen;
    int renderTextureBytes = 0;
    double frameStartTime = 0.0;
    bool timingRunning = false;

    FrameStats() { screen.Set(64, 64, 4, 4, 4, 0); }

    // State changes, draw statistics and the further counters; not the frame time.
    void ResetCounters()
    {
        stateChanges = StateChanges();
        drawCalls = DrawStats();
        for (int& counter : extraCounters)
            counter = 0;
    }
    // What SaveStats and RestoreStats carry: everything but the screen, the
    // render-texture bytes and the running timer.
    void CopyFrameFiguresFrom(const FrameStats& other)
    {
        stateChanges = other.stateChanges;
        drawCalls = other.drawCalls;
        for (int i = 0; i < 5; ++i)
            extraCounters[i] = other.extraCounters[i];
        accumulatedFrameTime = other.accumulatedFrameTime;
        frameTimeSlack = other.frameTimeSlack;
    }
};
