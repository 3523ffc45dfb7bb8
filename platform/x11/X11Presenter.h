#pragma once

#include "platform/x11/PixelLayout.h"
#include "scene/FrameBuffer.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct _XDisplay;
struct _XGC;
struct _XImage;
union _XEvent;

namespace platform {

// Copies composed rectangles into an X window without waiting for the
// server.
//
// present() only takes note: the rectangles wait in the program until
// send() hands them to the server. So two redraws due at the same moment
// (one a tick's) cost the server one request batch and the loop one write,
// which the backend makes just before it waits; the second redraw
// overwrites the first one's pixels where they meet, so the window shows,
// once sent, what presenting each at once would have left. Over shared
// memory the pixels, too, are read from the frame only then.
//
// Where the server shares memory with the program (MIT-SHM, a local
// display), the pixels go through two shared buffers: a rectangle is copied
// into a free one and sent with XShmPutImage, and that buffer is busy until
// the server's completion event says it has read it. The next present takes
// the other one. Only when both are still being read does the program wait,
// with XSync, so a buffer is never written while the server reads it.
// Elsewhere (a remote display, or a server without the extension) plain
// XPutImage sends the pixels, which Xlib copies before it returns.
class X11Presenter {
public:
    enum class Transport { SharedMemory, Copy };

    // Checks the window's visual (throws std::runtime_error when the program
    // cannot draw on it) and sets up shared memory if the server offers it
    // and `wanted` allows it.
    X11Presenter(_XDisplay* display, unsigned long window, Transport wanted = Transport::SharedMemory);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    Transport transport() const { return m_transport; }

    // Holds the rectangles of `frame` (clipped to it) for the next send(),
    // which puts them at the same place in the window. Over shared memory
    // their pixels are read at that send(): `frame` must live until then,
    // and what is drawn into it in between shows (copy puts take the pixels
    // now). Returns whether it called Xlib in a way that may have read
    // events into its queues (a wait for the server, a put, a new buffer),
    // so that the caller looks there before it waits.
    bool present(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects);
    // Hands everything presented since the last send to the server and
    // flushes the connection. Returns whether there was anything to send.
    bool send();
    // Whether present() holds rectangles that send() has yet to hand on.
    bool holding() const { return !m_held.empty() || m_unflushed; }

    // Takes an event that SDL or Xlib handed out: true if it was one of this
    // presenter's completion events, which concern nothing else.
    bool takeEvent(const _XEvent& event);
    // Reads what the connection holds, without waiting, and takes the
    // completion events among it, leaving every other event queued.
    void takeCompletions();

    // How often both buffers were still being read, so that a present had
    // to wait for the server.
    std::uint64_t waits() const { return m_waits; }

private:
    struct Buffer {
        std::uintptr_t segment = 0;        // the server's id of it
        int shmId = -1;
        char* memory = nullptr;
        _XImage* image = nullptr;
        bool busy = false;                 // sent, and no completion for it yet
        unsigned long lastSerial = 0;      // of its latest XShmPutImage
    };

    // Held rectangles beyond which present() sends rather than holds more.
    static constexpr std::size_t kMostHeld = 32;

    bool setUpSharedMemory(int width, int height);
    bool makeSharedBuffer(Buffer& b, int width, int height);
    void releaseSharedMemory();
    int freeBuffer();
    void hold(const scene::Rect& r);
    void writeRect(const scene::FrameBuffer& frame, const scene::Rect& r, char* data, int bytesPerLine, int atX, int atY);
    bool presentShared(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects);
    bool presentCopied(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects);
    void sendShared();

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
    std::uint64_t m_waits = 0;
    std::vector<scene::Rect> m_clipped;
    // Presented from m_heldFrame over shared memory and not yet sent.
    std::vector<scene::Rect> m_held;
    const scene::FrameBuffer* m_heldFrame = nullptr;
    bool m_unflushed = false; // copy puts made and not yet flushed
    std::vector<std::uint8_t> m_converted; // a rectangle in another layout, for XPutImage
};

} // namespace platform
