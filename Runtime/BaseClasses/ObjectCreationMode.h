#pragma once

// How an object comes into being; passed to its factory and constructor.
enum ObjectCreationMode
{
    kCreateObjectDefault = 0,
    // Created on the loading thread: it joins the instance-ID map only when
    // the main thread integrates it.
    kCreateObjectFromNonMainThread = 1,
    // The caller already holds the object-registry lock.
    kCreateObjectDefaultNoLock = 2
};
