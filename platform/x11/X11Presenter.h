#pragma once

#include "platform/x11/PixelLayout.h"
#include "scene/FrameBuffer.h"
#include "scene/Region.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct _XDisplay;
struct _XGC;
struct _XImage;
union _XEvent;

namespace platform::x11 {

// Copies a pass's damage into an X window without waiting for the server.
//
// present() hands the pixels to the server and flushes the connection
// before it returns; nothing is kept for later, so the frame may change as
// soon as it returns.
//
// Where the server shares memory with the program (MIT-SHM, a local
// display), the pixels go through two shared buffers: the damage is copied
// into a free one and sent with XShmPutImage, and that buffer is busy until
// the server's completion event says it has read it. The next present takes
// the other one. Only when both are still being read does the program wait,
// with XSync, so a buffer is never written while the server reads it: one
// request more than the puts (which is how a measurement counts the waits).
// Elsewhere (a remote display, or a server without the extension) plain
// XPutImage sends the pixels, which Xlib copies before it returns.
class X11Presenter {
public:
    enum class Transport { SharedMemory, Copy };

    // Checks the window's visual (throws base::Error when the program
    // cannot draw on it) and sets up shared memory if the server offers it
    // and `wanted` allows it.
    X11Presenter(_XDisplay* display, unsigned long window, Transport wanted = Transport::SharedMemory);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    Transport transport() const { return m_transport; }

    // Puts the damage of `frame` (clipped to it) at the same place in the
    // window and flushes the connection. Returns whether it put anything:
    // then it has called Xlib in ways that may have read events into its
    // queues (a wait for the server, a flush, a new buffer), so that the
    // caller looks there before it waits.
    bool present(const scene::FrameBuffer& frame, const scene::Region& damage);

    // Takes an event that SDL or Xlib handed out: true if it was one of this
    // presenter's completion events, which concern nothing else.
    bool takeEvent(const _XEvent& event);
    // Reads what the connection holds, without waiting, and takes the
    // completion events among it, leaving every other event queued.
    void takeCompletions();

private:
    struct Buffer {
        std::uintptr_t segment = 0;        // the server's id of it
        int shmId = -1;
        char* memory = nullptr;
        _XImage* image = nullptr;
        bool busy = false;                 // sent, and no completion for it yet
        unsigned long lastSerial = 0;      // of its latest XShmPutImage
    };

    bool setUpSharedMemory(int width, int height);
    bool makeSharedBuffer(Buffer& b, int width, int height);
    void releaseSharedMemory();
    int freeBuffer();
    void writeRect(const scene::FrameBuffer& frame, const scene::Rect& r, char* data, int bytesPerLine, int atX, int atY);
    void putShared(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects);
    void putCopied(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects);

    _XDisplay* m_display;
    unsigned long m_window;
    _XGC* m_gc = nullptr;
    void* m_visual = nullptr;
    PixelLayout m_layout;
    Transport m_transport = Transport::Copy;
    int m_completionType = -1;
    std::array<Buffer, 2> m_buffers;
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;
    int m_next = 0;
    std::vector<scene::Rect> m_clipped;
    std::vector<std::uint8_t> m_converted; // a rectangle in another layout, for XPutImage
};

} // namespace platform::x11
