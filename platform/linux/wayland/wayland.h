// The Wayland front end's shared state and the functions its files share:
// the globals bound from the registry, each window's surface and buffers,
// and the present path every role's surface draws through. Nothing outside
// wayland/ includes it (the entry includes open.h).
#pragma once

#include "base/base.h"
#include "platform/linux/host.h"
#include "platform/linux/user/presentation.h"
#include "platform/linux/wayland/buffer_ring.h"
#include "platform/linux/wayland/open.h"
#include "platform/linux/wayland/output_layout.h"

#include <wayland-client.h>

#include <fractional-scale-v1-client-protocol.h>
#include <viewporter-client-protocol.h>
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#include <xdg-output-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <vector>

// The globals; all but display may be null (the compositor lacks them).
struct WaylandGlobals {
    wl_display *display;
    wl_registry *registry;
    wl_compositor *compositor;
    wl_shm *shm;
    xdg_wm_base *wmBase;
    zwlr_layer_shell_v1 *layerShell;
    uint32_t layerShellVersion;
    zxdg_output_manager_v1 *outputManager;
    wp_viewporter *viewporter;
    wp_fractional_scale_manager_v1 *fractionalScale;
    bool lost;           // the connection is gone: nothing more is sent
    bool lossDelivered;  // the end of session it brings has been delivered
};

extern WaylandGlobals wayland;

// One output as the compositor describes it.
struct WaylandOutput {
    wl_output *output;
    uint32_t name;              // the registry's
    zxdg_output_v1 *xdgOutput;  // logical place and size, where offered
    RECT logical;               // desktop logical coordinates
    bool logicalKnown;          // xdg_output said it (else from the mode and scale)
    int32_t x, y;               // wl_output's geometry position
    int32_t modeWidth, modeHeight;  // the current mode, physical pixels
    int32_t refreshMhz;
    int32_t transform;
    int32_t scale;              // integer scale, at least 1
    bool done;                  // described whole at least once
};

// A buffer of the compositor's shared memory, as many pixels as the
// window; its size, whether the compositor holds it and what it lacks of
// the picture are its slot's (buffer_ring.h).
struct WaylandWindow;
struct WaylandBuffer {
    WaylandWindow *owner;
    int index;
    wl_buffer *buffer;
    uint32_t *pixels;
    size_t bytes;
};

// One window's surface and what is shown of it, made for every role when
// the window is created (the role is known only when it is first shown).
// The role objects are their creator's: the layer surface of a plain window
// here, the xdg_popup or xdg_toplevel of a menu or dialog in input's, whose
// creator acks its configures, sets configured and output (whose scale it
// takes), and draws through WaylandPresent.
struct WaylandWindow {
    FrontEndWindow *window;
    wl_surface *surface;
    // The layer surface of a plain window, with what it was made for.
    zwlr_layer_surface_v1 *layerSurface;
    WaylandOutput *output;   // the output it is on (null: none yet)
    uint32_t layer;          // ZWLR_LAYER_SHELL_V1_LAYER_*
    int closedInARow;        // closed without a configure between
    bool recreate;           // closed or moved: made again before the next wait
    // Any role: the first configure has come (buffers may be attached).
    bool configured;
    uint32_t configureSerial;
    bool configurePending;   // acked with the next commit
    // Where the last commit put the surface (screen coordinates), and where
    // the events arriving now have it: the compositor applies a commit's
    // margins only when it processes the commit, which a sync sent after it
    // tells us.
    POINT committedOrigin;
    POINT appliedOrigin;
    std::vector<std::pair<wl_callback *, POINT>> originSyncs;
    // The surface's logical size and scale as last committed.
    int bufferScale;
    bool viewported;
    int viewWidth, viewHeight;
    wp_viewport *viewport;
    wp_fractional_scale_v1 *fractional;
    double preferredScale;   // from fractional scale, 0 until told
    // Presentation: a picture that came is pending in pacing until the
    // frame callback of the last commit is done.
    WaylandBuffer buffers[3];
    BufferSlot slots[3];
    wl_callback *frame;      // a frame callback asked for and not yet done
    RECT changed;            // what the core changed since the last commit
    PicturePacing pacing;
};

// The registry and connection (connection.cpp).
bool ConnectWayland(std::string *failure, WaylandOpening *opening);
void NoteWaylandError();  // the connection failed: lost from now on

// Outputs (outputs.cpp).
void WaylandOutputAnnounced(uint32_t name, uint32_t version);
void WaylandOutputRemoved(uint32_t name);
void BindWaylandXdgOutputs();  // for outputs announced before the manager
void ForgetWaylandOutputs();   // the connection is closed
void ReleaseWaylandOutputs();  // before the connection closes
// Whether outputs changed since the last call; reads them again if so.
bool TakeWaylandOutputChanges();
std::vector<WaylandOutput *> WaylandOutputs();  // described whole, in the compositor's order
WaylandOutput *WaylandOutputOf(wl_output *output);
WaylandOutput *WaylandPrimaryOutput();  // null while there is none
RECT WaylandOutputScreenRect(const WaylandOutput *output);
int WaylandMonitors(FrontEndMonitor *monitors, int capacity);
void WaylandScreenSize(int *width, int *height);
POINT WaylandPrimaryCorner();  // the primary output's logical top-left

// Windows (windows.cpp); and the seam with input's surfaces.
bool CreateWaylandWindow(FrontEndWindow *window);
void DestroyWaylandWindow(FrontEndWindow *window);
void PlaceWaylandWindow(FrontEndWindow *window);
bool SettleWaylandPlacement(FrontEndWindow *window, RECT *shown);
void ShowWaylandWindow(FrontEndWindow *window);
void SetWaylandTopmost(FrontEndWindow *window);
void RaiseWaylandWindow(FrontEndWindow *window);
void RecreateWaylandSurfaces();  // those closed or moved, before each wait
void ReplaceWaylandWindowsOnOutputs();  // after outputs changed
void ForgetWaylandOutput(const WaylandOutput *output);  // before it is released
WaylandWindow *WaylandWindowOfSurface(wl_surface *surface);  // null: not ours
WaylandWindow *WaylandWindowOfHwnd(HWND hwnd);               // null: none
// The screen coordinates of the surface's top-left that input events
// arriving now refer to.
POINT WaylandAppliedOrigin(const WaylandWindow *w);
// Physical pixels per logical pixel of the surface.
double WaylandWindowScale(const WaylandWindow *w);

// Presentation (present.cpp). The picture is the core's; each commit copies
// what changed into a buffer the compositor does not hold.
void PresentWayland(FrontEndWindow *window, const RECT *area);
// The present path of any role's surface: area changed; committed now if a
// frame may go, else at the next frame callback.
void WaylandPresent(WaylandWindow *w, const RECT *area);
// For a surface whose first configure has come: the whole picture goes.
bool WaylandAttachFirstPicture(WaylandWindow *w);
void FreeWaylandBuffers(WaylandWindow *w);
// A commit of what the surface's state asks, without a new picture (the
// configure's ack with it).
void CommitWaylandState(WaylandWindow *w);
