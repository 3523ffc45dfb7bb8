#include "platform/x11/X11Presenter.h"

#include "base/Error.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::x11 {

namespace {

constexpr int kNativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// Set while the server is asked to attach a segment: it refuses (BadAccess)
// when it does not share the program's memory, as a remote server does not.
bool g_attachFailed = false;

int noteAttachError(Display*, XErrorEvent*)
{
    g_attachFailed = true;
    return 0;
}

// Asks the server to attach a segment, and waits for its answer.
bool attachSegment(Display* display, XShmSegmentInfo& info)
{
    g_attachFailed = false;
    XErrorHandler previous = XSetErrorHandler(noteAttachError);
    const Status sent = XShmAttach(display, &info);
    XSync(display, False);
    XSetErrorHandler(previous);
    return sent && !g_attachFailed;
}

// An XImage over memory the program owns, in `layout`.
bool describeImage(XImage& image, const PixelLayout& layout, int width, int height, char* data, int bytesPerLine)
{
    image.width = width;
    image.height = height;
    image.xoffset = 0;
    image.format = ZPixmap;
    image.data = data;
    image.byte_order = kNativeByteOrder;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = kNativeByteOrder;
    image.bitmap_pad = 32;
    image.depth = layout.depth;
    image.bytes_per_line = bytesPerLine;
    image.bits_per_pixel = layout.bitsPerPixel;
    image.red_mask = layout.redMask;
    image.green_mask = layout.greenMask;
    image.blue_mask = layout.blueMask;
    return XInitImage(&image) != 0;
}

} // namespace

X11Presenter::X11Presenter(Display* display, Window window, Transport wanted)
    : m_display(display)
    , m_window(window)
{
    m_layout = pixelLayoutOf(display, window);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    m_visual = attributes.visual;
    m_gc = XCreateGC(display, window, 0, nullptr);
    if (!m_gc)
        throw base::Error(base::ErrorKind::System, "Cannot draw in the window");
    if (wanted == Transport::SharedMemory && XShmQueryExtension(display)) {
        m_transport = Transport::SharedMemory;
        m_completionType = XShmGetEventBase(display) + ShmCompletion;
    }
}

X11Presenter::~X11Presenter()
{
    releaseSharedMemory();
    if (m_gc)
        XFreeGC(m_display, m_gc);
}

bool X11Presenter::setUpSharedMemory(int width, int height)
{
    releaseSharedMemory();
    for (Buffer& b : m_buffers)
        if (!makeSharedBuffer(b, width, height)) {
            releaseSharedMemory();
            return false;
        }
    m_bufferWidth = width;
    m_bufferHeight = height;
    return true;
}

// An image of the window's size over a shared segment that the server has
// attached; false when the server cannot share it. What was made of it is
// left for releaseSharedMemory().
bool X11Presenter::makeSharedBuffer(Buffer& b, int width, int height)
{
    XShmSegmentInfo info{};
    b.image = XShmCreateImage(m_display, static_cast<Visual*>(m_visual), static_cast<unsigned>(m_layout.depth),
        ZPixmap, nullptr, &info, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!b.image)
        return false;
    // The server reads the segment in its own byte order; a local one
    // has the program's.
    if (b.image->byte_order != kNativeByteOrder || b.image->bits_per_pixel != m_layout.bitsPerPixel)
        return false;
    b.shmId = shmget(IPC_PRIVATE, static_cast<std::size_t>(b.image->bytes_per_line) * static_cast<std::size_t>(height),
        IPC_CREAT | 0600);
    if (b.shmId < 0)
        return false;
    void* memory = shmat(b.shmId, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1))
        return false;
    b.memory = static_cast<char*>(memory);
    b.image->data = b.memory;
    info.shmid = b.shmId;
    info.shmaddr = b.memory;
    info.readOnly = True;
    const bool attached = attachSegment(m_display, info);
    // Marked for removal at once: the segment goes when both sides have
    // detached, also when the program is killed.
    shmctl(b.shmId, IPC_RMID, nullptr);
    b.shmId = -1;
    if (!attached) {
        shmdt(b.memory);
        b.memory = nullptr;
        return false;
    }
    b.segment = info.shmseg;
    b.busy = false;
    return true;
}

void X11Presenter::releaseSharedMemory()
{
    bool attached = false;
    for (const Buffer& b : m_buffers)
        attached = attached || b.segment;
    // Every put that reads the buffers is done once the server has answered.
    if (attached)
        XSync(m_display, False);
    for (Buffer& b : m_buffers) {
        if (b.segment) {
            XShmSegmentInfo info{};
            info.shmseg = b.segment;
            XShmDetach(m_display, &info);
        }
        if (b.memory)
            shmdt(b.memory);
        if (b.shmId >= 0)
            shmctl(b.shmId, IPC_RMID, nullptr);
        if (b.image) {
            b.image->data = nullptr;
            XDestroyImage(b.image);
        }
        b = Buffer{};
    }
    if (attached)
        XSync(m_display, False);
    m_bufferWidth = m_bufferHeight = 0;
}

bool X11Presenter::takeEvent(const XEvent& event)
{
    if (m_transport != Transport::SharedMemory || event.type != m_completionType)
        return false;
    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
    for (Buffer& b : m_buffers)
        // A completion of an earlier put of a buffer that has been sent
        // again since (after a wait) does not free it.
        if (b.busy && b.segment == done.shmseg && done.serial >= b.lastSerial)
            b.busy = false;
    return true;
}

void X11Presenter::takeCompletions()
{
    if (m_transport != Transport::SharedMemory)
        return;
    XEventsQueued(m_display, QueuedAfterReading);
    XEvent event;
    while (XCheckTypedEvent(m_display, m_completionType, &event))
        takeEvent(event);
}

// A buffer the server is not reading, found by reading the connection or,
// when both are still being read, by waiting for the server.
int X11Presenter::freeBuffer()
{
    if (m_buffers[m_next].busy)
        m_next ^= 1;
    if (m_buffers[m_next].busy) {
        takeCompletions();
        if (m_buffers[m_next].busy)
            m_next ^= 1;
    }
    if (m_buffers[m_next].busy) {
        // Both are being read: once the server has answered, it has done
        // every put sent before. Their completion events stay queued and
        // are taken as stale later.
        XSync(m_display, False);
        for (Buffer& b : m_buffers)
            b.busy = false;
    }
    const int free = m_next;
    m_next ^= 1;
    return free;
}

void X11Presenter::writeRect(
    const scene::FrameBuffer& frame, const scene::Rect& r, char* data, int bytesPerLine, int atX, int atY)
{
    const int x = static_cast<int>(r.left);
    const int y = static_cast<int>(r.top);
    const int w = static_cast<int>(r.width());
    const int h = static_cast<int>(r.height());
    const int bytesPerPixel = m_layout.bitsPerPixel / 8;
    for (int row = 0; row < h; ++row) {
        auto* target = reinterpret_cast<std::uint8_t*>(data) + static_cast<std::size_t>(atY + row) * bytesPerLine
            + static_cast<std::size_t>(atX) * bytesPerPixel;
        const scene::Pixel* source = frame.row(y + row) + x;
        if (m_layout.sameAsFrame())
            std::memcpy(target, source, static_cast<std::size_t>(w) * sizeof(scene::Pixel));
        else
            convertRow(m_layout, source, w, target);
    }
}

bool X11Presenter::present(const scene::FrameBuffer& frame, const scene::Region& damage)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return false;
    m_clipped.clear();
    for (const scene::Rect& rect : damage.rects())
        if (const scene::Rect r = rect.intersected(frame.bounds()); !r.empty())
            m_clipped.push_back(r);
    if (m_clipped.empty())
        return false;
    if (m_transport == Transport::SharedMemory && (frame.width() != m_bufferWidth || frame.height() != m_bufferHeight)
        && !setUpSharedMemory(frame.width(), frame.height()))
        // The server cannot attach the program's memory: copies from now on.
        m_transport = Transport::Copy;
    if (m_transport == Transport::SharedMemory)
        putShared(frame, m_clipped);
    else
        putCopied(frame, m_clipped);
    XFlush(m_display);
    return true;
}

void X11Presenter::putShared(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects)
{
    // With both sent and unanswered, finding a free buffer reads the
    // connection and may wait for the server.
    Buffer& b = m_buffers[static_cast<std::size_t>(freeBuffer())];
    XShmSegmentInfo info{};
    info.shmseg = b.segment;
    info.shmaddr = b.memory;
    b.image->obdata = reinterpret_cast<char*>(&info);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const scene::Rect& r = rects[i];
        const int x = static_cast<int>(r.left);
        const int y = static_cast<int>(r.top);
        writeRect(frame, r, b.memory, b.image->bytes_per_line, x, y);
        // One completion for the lot: the server handles a connection's
        // requests in order, so the last put done means all of them are.
        const bool last = i + 1 == rects.size();
        if (last)
            b.lastSerial = NextRequest(m_display);
        XShmPutImage(m_display, m_window, m_gc, b.image, x, y, x, y, static_cast<unsigned>(r.width()),
            static_cast<unsigned>(r.height()), last ? True : False);
    }
    b.image->obdata = nullptr;
    b.busy = true;
}

void X11Presenter::putCopied(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects)
{
    // Xlib copies the pixels into its output buffer (or writes them out)
    // before XPutImage returns.
    for (const scene::Rect& r : rects) {
        const int w = static_cast<int>(r.width());
        const int h = static_cast<int>(r.height());
        XImage image{};
        if (m_layout.sameAsFrame()) {
            if (!describeImage(image, m_layout, frame.width(), frame.height(),
                    reinterpret_cast<char*>(const_cast<scene::Pixel*>(frame.row(0))),
                    frame.width() * static_cast<int>(sizeof(scene::Pixel))))
                return;
            XPutImage(m_display, m_window, m_gc, &image, static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.left), static_cast<int>(r.top), static_cast<unsigned>(w), static_cast<unsigned>(h));
            continue;
        }
        const int bytesPerLine = ((w * m_layout.bitsPerPixel + 31) / 32) * 4;
        m_converted.resize(static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(h));
        writeRect(frame, r, reinterpret_cast<char*>(m_converted.data()), bytesPerLine, 0, 0);
        if (!describeImage(image, m_layout, w, h, reinterpret_cast<char*>(m_converted.data()), bytesPerLine))
            return;
        XPutImage(m_display, m_window, m_gc, &image, 0, 0, static_cast<int>(r.left), static_cast<int>(r.top),
            static_cast<unsigned>(w), static_cast<unsigned>(h));
    }
}

} // namespace platform::x11
