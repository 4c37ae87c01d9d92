// The WebView2 COM interfaces, types and IIDs that the window host uses, declared by us from
// Microsoft's WebView2 API reference (interface set of SDK release 1.0.3719.77). Microsoft's SDK
// header is not used. Every interface on the way to a method we call is declared in full, in
// vtable order: the position of a virtual function here is its slot in the runtime's vtable, so
// nothing may be added, removed or reordered. tests/host/webview2 checks every slot and IID against
// the published table in tests/data/webview2/abi.tsv.
//
// Rules that keep the layout right with g++ (mingw-w64):
// - no data members and no overloads; a protected non-virtual destructor only, since COM objects
//   end through Release, never through delete, and a virtual destructor would take vtable slots;
// - enums are 32-bit (`: int`), as the runtime transmits them;
// - strings returned through LPWSTR* are allocated with CoTaskMemAlloc; callers free them with
//   CoTaskMemFree.
#pragma once

#include <eventtoken.h>  // EventRegistrationToken { INT64 value; }
#include <oaidl.h>
#include <objidl.h>
#include <unknwn.h>
#include <windows.h>

// Interfaces that appear in a signature we declare but that the program never calls: a pointer to
// them is all the vtable needs.
struct ICoreWebView2AcceleratorKeyPressedEventArgs;
// The handler is named here and defined in full further down. Repeating a declaration is legal
// C++, and every later mention refers to the same type, so a handler can move from incomplete to
// complete without touching the signatures that already use it.
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2BrowserProcessExitedEventHandler;
struct ICoreWebView2BytesReceivedChangedEventHandler;
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler;
// While a type is only declared, a pointer to it can be passed or stored, but it cannot be
// converted to IUnknown* and no method can be called through it, not even Release. A ComPtr to it
// would fail to compile at its Release, so using such an interface starts with defining it in
// full, in the runtime's slot order.
struct ICoreWebView2CapturePreviewCompletedHandler;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2ContextMenuItem;
struct ICoreWebView2CookieManager;
struct ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler;
struct ICoreWebView2DOMContentLoadedEventHandler;
struct ICoreWebView2DevToolsProtocolEventReceiver;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2EstimatedEndTimeChangedEventHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2FrameCreatedEventHandler;
struct ICoreWebView2HistoryChangedEventHandler;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2PermissionRequestedEventHandler;
struct ICoreWebView2PointerInfo;
struct ICoreWebView2PrintSettings;
struct ICoreWebView2ProcessFailedEventHandler;
struct ICoreWebView2ProcessInfoCollection;
struct ICoreWebView2ProcessInfosChangedEventHandler;
struct ICoreWebView2RasterizationScaleChangedEventHandler;
struct ICoreWebView2ScriptDialogOpeningEventHandler;
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2StateChangedEventHandler;
struct ICoreWebView2TrySuspendCompletedHandler;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2WebResourceResponseReceivedEventHandler;
struct ICoreWebView2ZoomFactorChangedEventHandler;

// Colour passed by value to put_DefaultBackgroundColor. The runtime's field order is alpha first,
// then red, green, blue: a byte order different from the usual RGBA.
struct COREWEBVIEW2_COLOR {
  // The struct is four bytes without padding and goes to the runtime by value, so the field order
  // is the wire format. Opaque red is A 255, R 255, G 0, B 0; read as a little-endian 32-bit
  // number that is 0x0000FFFF. A value-initialised colour has A 0 and therefore means transparent,
  // not black.
  BYTE A;
  BYTE R;
  BYTE G;
  BYTE B;
};

// Says how the focus enters the page: NEXT and PREVIOUS stand for tabbing into it forwards or
// backwards, which decides whether its first or its last focusable element receives the focus.
// PROGRAMMATIC carries no direction.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : int {
  COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
  COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
  COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
};

// Decides the unit of the controller's bounds. With raw pixels a rectangle 1200 wide covers 1200
// physical pixels whatever the scale; with the rasterization scale the rectangle is multiplied
// first, so at scale 1.5 a width of 800 covers the same 1200 pixels. Mixing the two makes the page
// too large or too small on a scaled monitor.
enum COREWEBVIEW2_BOUNDS_MODE : int {
  COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS = 0,
  COREWEBVIEW2_BOUNDS_MODE_USE_RASTERIZATION_SCALE = 1,
};

// A download that is no longer IN_PROGRESS has not necessarily succeeded: INTERRUPTED is an end,
// or a pause, without the complete file. Code that waits for the file has to test for COMPLETED
// itself.
enum COREWEBVIEW2_DOWNLOAD_STATE : int {
  COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS = 0,
  COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED = 1,
  COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED = 2,
};

// AcceleratorKeyPressed: the window message the key came as (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN,
// WM_SYSKEYUP), and the key's state as that message's lParam tells it.
enum COREWEBVIEW2_KEY_EVENT_KIND : int {
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0,
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP = 1,
  // Windows sends the system variants while Alt is held. Alt+Space therefore arrives as
  // SYSTEM_KEY_DOWN with the virtual key of the space bar, and a handler that looks at KEY_DOWN
  // alone would miss it.
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3,
};
// The runtime fills 24 bytes here: two UINT32 and four BOOL, each BOOL being four bytes wide.
// Declaring a flag as bool would shrink the struct and let the runtime write past its end. For
// example, pressing Alt+Space once gives the lParam 0x20390001, which unpacks to RepeatCount 1,
// ScanCode 0x39 and IsMenuKeyDown TRUE, with the other flags FALSE.
struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {
  UINT32 RepeatCount;
  UINT32 ScanCode;
  BOOL IsExtendedKey;
  // Bit 29 of the lParam. The menu key is Alt, so this tells whether Alt was down, not whether a
  // menu is open.
  BOOL IsMenuKeyDown;
  // Bit 30 of the lParam: the key was already down before this message. On a key-down it separates
  // auto-repeat from a first press, so an action meant to happen once per press has to test it.
  BOOL WasKeyDown;
  BOOL IsKeyReleased;
};

// Enums that only appear in methods the program never calls: their size is what matters.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : int {
  // The value 0 is a real kind, the end of the whole browser process. A variable initialised to 0
  // and never filled in would therefore read as the gravest failure, so the HRESULT of the getter
  // has to be checked before the kind is used.
  COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0,
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1,
  // The only kind in this list that is not an exit: the renderer still exists but does not answer,
  // and it may start answering again. WebViewEventDecisions::process_failed accordingly sends an
  // unresponsive renderer to the hung page's logic and the other failures to the recovery.
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2,
  COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED = 3,
  COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED = 4,
  COREWEBVIEW2_PROCESS_FAILED_KIND_SANDBOX_HELPER_PROCESS_EXITED = 5,
  COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED = 6,
  COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_PLUGIN_PROCESS_EXITED = 7,
  COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_BROKER_PROCESS_EXITED = 8,
  // The fixed underlying type lets the enum hold numbers beyond this last enumerator. A switch
  // over the kind needs an answer for values it does not know, because a newer runtime may report
  // 10 or more.
  COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED = 9,
};
// The exit event is raised for an ordinary shutdown as well as for a crash, so its arrival alone
// does not mean that something failed; this kind tells the two apart.
enum COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND : int {
  COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_NORMAL = 0,
  COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED = 1,
};
// No enumerator is named, but with a fixed underlying type of int the enum can still hold every
// 32-bit value. A status can be received here and converted to std::int32_t, the form in which
// server_certificate_error takes it, without losing anything.
enum COREWEBVIEW2_WEB_ERROR_STATUS : int {};
// Empty enums like this one keep a parameter at its right width of four bytes and its own type. A
// plain int would also fit the slot, but would let any integer be passed by mistake.
enum COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT : int {};
enum COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND : int {};
enum COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON : int {};
enum COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND : int {};
enum COREWEBVIEW2_PDF_TOOLBAR_ITEMS : int {};
enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : int {};

// Declares an interface and binds its IID to it, so that __uuidof, IID_PPV_ARGS and
// Microsoft::WRL::ComPtr::As find it. The IID is written here once and nowhere else.
#define LARKOMIR_WEBVIEW2_INTERFACE(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  struct name;                                                                       \
  __CRT_UUID_DECL(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)

// The arguments are the IID in its usual split: one 32-bit number, two 16-bit numbers and eight
// single bytes. This one reads b96d755e-0319-4e92-a296-23436f46a1fc in text form. A wrong digit
// still compiles and shows itself only at run time, when QueryInterface answers E_NOINTERFACE.
// Each use also declares the struct's name, which is why signatures below can mention interfaces
// that are defined after them.
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Environment, 0xb96d755e, 0x0319, 0x4e92, 0xa2, 0x96, 0x23,
                            0x43, 0x6f, 0x46, 0xa1, 0xfc)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Environment2, 0x41f3632b, 0x5ef4, 0x404f, 0xad, 0x82, 0x2d,
                            0x60, 0x6c, 0x5a, 0x9a, 0x21)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Environment3, 0x80a22ae3, 0xbe7c, 0x4ce2, 0xaf, 0xe1, 0x5a,
                            0x50, 0x05, 0x6c, 0xde, 0xeb)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Environment4, 0x20944379, 0x6dcf, 0x41d6, 0xa0, 0xa0, 0xab,
                            0xc0, 0xfc, 0x50, 0xde, 0x0d)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Environment5, 0x319e423d, 0xe0d7, 0x4b8d, 0x92, 0x54, 0xae,
                            0x94, 0x75, 0xde, 0x9b, 0x17)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Environment6, 0xe59ee362, 0xacbd, 0x4857, 0x9a, 0x8e, 0xd3,
                            0x64, 0x4d, 0x94, 0x59, 0xa9)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Environment7, 0x43c22296, 0x3bbd, 0x43a4, 0x9c, 0x00, 0x5c,
                            0x0d, 0xf6, 0xdd, 0x29, 0xa2)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Environment8, 0xd6eb91dd, 0xc3d2, 0x45e5, 0xbd, 0x29, 0x6d,
                            0xc2, 0xbc, 0x4d, 0xe9, 0xcf)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Environment9, 0xf06f41bf, 0x4b5a, 0x49d8, 0xb9, 0xf6, 0xfa,
                            0x16, 0xcd, 0x29, 0xf2, 0x74)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Environment10, 0xee0eb9df, 0x6f12, 0x46ce, 0xb5, 0x3f,
                            0x3f, 0x47, 0xb9, 0xc9, 0x28, 0xe0)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2EnvironmentOptions, 0x2fde08a8, 0x1e9a, 0x4766, 0x8c, 0x05,
                            0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 0x4e8a3389,
                            0xc9d8, 0x4bd2, 0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 0x6c4819f3,
                            0xc9b7, 0x4260, 0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2ControllerOptions, 0x12aae616, 0x8ccb, 0x44ec, 0xbc, 0xb3,
                            0xeb, 0x18, 0x31, 0x88, 0x16, 0x35)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2ControllerOptions2, 0x06c991d8, 0x9e7e, 0x11ed, 0xa8, 0xfc,
                            0x02, 0x42, 0xac, 0x12, 0x00, 0x02)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2ControllerOptions3, 0xb32b191a, 0x8998, 0x57ca, 0xb7, 0xcb,
                            0xe0, 0x46, 0x17, 0xe4, 0xce, 0x4a)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Controller, 0x4d00c0d1, 0x9434, 0x4eb6, 0x80, 0x78, 0x86,
                            0x97, 0xa5, 0x60, 0x33, 0x4f)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Controller2, 0xc979903e, 0xd4ca, 0x4228, 0x92, 0xeb, 0x47,
                            0xee, 0x3f, 0xa9, 0x6e, 0xab)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Controller3, 0xf9614724, 0x5d2b, 0x41dc, 0xae, 0xf7, 0x73,
                            0xd6, 0x2b, 0x51, 0x54, 0x3b)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Controller4, 0x97d418d5, 0xa426, 0x4e49, 0xa1, 0x51, 0xe1,
                            0xa1, 0x0f, 0x32, 0x7d, 0x9e)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2, 0x76eceacb, 0x0462, 0x4d94, 0xac, 0x83, 0x42, 0x3a, 0x67,
                            0x93, 0x77, 0x5e)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_2, 0x9e8f0cf8, 0xe670, 0x4b5e, 0xb2, 0xbc, 0x73, 0xe0,
                            0x61, 0xe3, 0x18, 0x4c)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_3, 0xa0d6df20, 0x3b92, 0x416d, 0xaa, 0x0c, 0x43, 0x7a,
                            0x9c, 0x72, 0x78, 0x57)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_4, 0x20d02d59, 0x6df2, 0x42dc, 0xbd, 0x06, 0xf9, 0x8a,
                            0x69, 0x4b, 0x13, 0x02)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Settings, 0xe562e4f0, 0xd7fa, 0x43ac, 0x8d, 0x71, 0xc0,
                            0x51, 0x50, 0x49, 0x9f, 0x00)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Settings2, 0xee9a0f68, 0xf46c, 0x4e32, 0xac, 0x23, 0xef,
                            0x8c, 0xac, 0x22, 0x4d, 0x2a)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Settings3, 0xfdb5ab74, 0xaf33, 0x4854, 0x84, 0xf0, 0x0a,
                            0x63, 0x1d, 0xeb, 0x5e, 0xba)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Settings4, 0xcb56846c, 0x4168, 0x4d53, 0xb0, 0x4f, 0x03,
                            0xb6, 0xd6, 0x79, 0x6f, 0xf2)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Settings5, 0x183e7052, 0x1d03, 0x43a0, 0xab, 0x99, 0x98,
                            0xe0, 0x43, 0xb6, 0x6b, 0x39)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Settings6, 0x11cb3acd, 0x9bc8, 0x43b8, 0x83, 0xbf, 0xf4,
                            0x07, 0x53, 0x71, 0x4f, 0x87)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Settings7, 0x488dc902, 0x35ef, 0x42d2, 0xbc, 0x7d, 0x94,
                            0xb6, 0x5c, 0x4b, 0xc4, 0x9c)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Settings8, 0x9e6b0e8f, 0x86ad, 0x4e81, 0x81, 0x47, 0xa9,
                            0xb5, 0xed, 0xb6, 0x86, 0x50)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Settings9, 0x0528a73b, 0xe92d, 0x49f4, 0x92, 0x7a, 0xe5,
                            0x47, 0xdd, 0xda, 0xa3, 0x7d)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2NavigationStartingEventArgs, 0x5b495469, 0xe119, 0x438a,
                            0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2NavigationStartingEventHandler, 0x9adbe429, 0xf36d, 0x432b,
                            0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2NewWindowRequestedEventArgs, 0x34acb11c, 0xfc37, 0x4418,
                            0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2NewWindowRequestedEventHandler, 0xd4c185fe, 0xc81c, 0x4989,
                            0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2WindowFeatures, 0x5eaf559f, 0xb46e, 0x4397, 0x88, 0x60,
                            0xe4, 0x22, 0xf2, 0x87, 0xff, 0x1e)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2Deferral, 0xc10e7f7b, 0xb585, 0x46f0, 0xa6, 0x23, 0x8b,
                            0xef, 0xbf, 0x3e, 0x4e, 0xe0)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2DownloadStartingEventArgs, 0xe99bbe21, 0x43e9, 0x4544,
                            0xa7, 0x32, 0x28, 0x27, 0x64, 0xea, 0xfa, 0x60)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2DownloadStartingEventHandler, 0xefedc989, 0xc396, 0x41ca,
                            0x83, 0xf7, 0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2DownloadOperation, 0x3d6b6cf2, 0xafe1, 0x44c7, 0xa9, 0x95,
                            0xc6, 0x51, 0x17, 0x71, 0x43, 0x36)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2WindowCloseRequestedEventHandler, 0x5c19e9e0, 0x092f,
                            0x486b, 0xaf, 0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2AcceleratorKeyPressedEventArgs, 0x9f760f8a, 0xfb79, 0x42be,
                            0x99, 0x90, 0x7b, 0x56, 0x90, 0x0f, 0xa9, 0xc7)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2AcceleratorKeyPressedEventHandler, 0xb29c7e28, 0xfa79,
                            0x41a8, 0x8e, 0x44, 0x65, 0x81, 0x1c, 0x76, 0xdc, 0xb2)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2WebMessageReceivedEventArgs, 0x0f99a40c, 0xe962, 0x4207,
                            0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2WebMessageReceivedEventHandler, 0x57213f19, 0x00e6, 0x49fa,
                            0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                            0xb99369f3, 0x9b11, 0x47b5, 0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea,
                            0x17)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2ExecuteScriptCompletedHandler, 0x49511172, 0xcc67, 0x4bca,
                            0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2ProcessFailedEventHandler, 0x79e0aea4, 0x990b, 0x42d9,
                            0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2ProcessFailedEventArgs, 0x8155a9a4, 0x1474, 0x4a86, 0x8c,
                            0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2BrowserProcessExitedEventHandler, 0xfa504257, 0xa216,
                            0x4911, 0xa8, 0x60, 0xfe, 0x88, 0x25, 0x71, 0x28, 0x61)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2BrowserProcessExitedEventArgs, 0x1f00663f, 0xaf8c, 0x4782,
                            0x9c, 0xdd, 0xdd, 0x01, 0xc5, 0x2e, 0x34, 0xcb)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2NavigationCompletedEventHandler, 0xd33a35bf, 0x1c49,
                            0x4f98, 0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2NavigationCompletedEventArgs, 0x30d68b7d, 0x20d9, 0x4752,
                            0xa9, 0xca, 0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2SourceChangedEventHandler, 0x3c067f9f, 0x5388, 0x4772,
                            0x8b, 0x48, 0x79, 0xf7, 0xef, 0x1a, 0xb3, 0x7c)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2SourceChangedEventArgs, 0x31e0e545, 0x1dba, 0x4266, 0x89,
                            0x14, 0xf6, 0x38, 0x48, 0xa1, 0xf7, 0xd7)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2HistoryChangedEventHandler, 0xc79a420c, 0xefd9, 0x4058,
                            0x92, 0x95, 0x3e, 0x8b, 0x4b, 0xca, 0xb6, 0x45)

// COM interfaces have no virtual destructor by design (see above), and mingw-w64's IUnknown has a
// public non-virtual destructor that g++ warns about in every derived interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

struct ICoreWebView2Environment : public IUnknown {
  // Slot 3, the first after IUnknown's QueryInterface, AddRef and Release in slots 0 to 2. The
  // call only starts the creation: an S_OK here says nothing about the outcome, which comes later
  // through the handler, on the calling thread. That thread must keep pumping messages, or the
  // handler is never called.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // Never called by the program, yet it has to stay: it occupies slot 4. Without it
  // get_BrowserVersionString would move from slot 5 to slot 4, and a call to it would run
  // CreateWebResourceResponse with the wrong arguments.
  virtual HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) = 0;
  // The pattern of every event below: add_ registers a handler and writes a token, remove_ takes
  // that token back. The token is meaningful only to the matching remove_ on the same object, so
  // it has to be kept as long as the handler may need to be removed.
  virtual HRESULT STDMETHODCALLTYPE
  add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* eventHandler,
                                 EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_NewBrowserVersionAvailable(EventRegistrationToken token) = 0;

 protected:
  // The destructor is protected, so deleting through a pointer to the interface does not compile.
  // An implementation such as ComObject can still destroy itself, because a derived class may call
  // it. It is non-virtual and so takes no slot; ComObject's own virtual destructor comes after the
  // interface's slots and leaves them where they are.
  ~ICoreWebView2Environment() = default;
};

struct ICoreWebView2Environment2 : public ICoreWebView2Environment {
  // Slot 8, directly after the five methods of the base in slots 3 to 7. Each numbered interface
  // extends the one before it in this way, so a method added to or dropped from a base shifts the
  // slots of all its successors.
  virtual HRESULT STDMETHODCALLTYPE
  CreateWebResourceRequest(LPCWSTR uri, LPCWSTR Method, IStream* postData, LPCWSTR Headers,
                           ICoreWebView2WebResourceRequest** value) = 0;

 protected:
  ~ICoreWebView2Environment2() = default;
};

struct ICoreWebView2Environment3 : public ICoreWebView2Environment2 {
  // Slots 9 and 10 belong to composition hosting, in which the application draws and forwards
  // input itself. They are declared because the interfaces that follow build on them.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionController(
      HWND ParentWindow,
      ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2PointerInfo(ICoreWebView2PointerInfo** value) = 0;

 protected:
  ~ICoreWebView2Environment3() = default;
};

struct ICoreWebView2Environment4 : public ICoreWebView2Environment3 {
  virtual HRESULT STDMETHODCALLTYPE GetAutomationProviderForWindow(HWND hwnd, IUnknown** value) = 0;

 protected:
  ~ICoreWebView2Environment4() = default;
};

struct ICoreWebView2Environment5 : public ICoreWebView2Environment4 {
  // Slots 12 and 13. The event belongs to the environment, not to a web view, and comes once the
  // browser process has ended and its data folder has been released. That makes it the moment from
  // which the same folder can be used afresh, which is later than a ProcessFailed that reports the
  // same exit.
  virtual HRESULT STDMETHODCALLTYPE
  add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) = 0;

 protected:
  ~ICoreWebView2Environment5() = default;
};

struct ICoreWebView2Environment6 : public ICoreWebView2Environment5 {
  virtual HRESULT STDMETHODCALLTYPE CreatePrintSettings(ICoreWebView2PrintSettings** value) = 0;

 protected:
  ~ICoreWebView2Environment6() = default;
};

struct ICoreWebView2Environment7 : public ICoreWebView2Environment6 {
  // Returns the folder actually in use, which is the way to learn it when the environment was
  // created without naming one. The string is the caller's to free.
  virtual HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* value) = 0;

 protected:
  ~ICoreWebView2Environment7() = default;
};

struct ICoreWebView2Environment8 : public ICoreWebView2Environment7 {
  // Slots 16 to 18 exist here to keep CreateContextMenuItem at 19 and the controller options of
  // the next interface at 20.
  virtual HRESULT STDMETHODCALLTYPE
  add_ProcessInfosChanged(ICoreWebView2ProcessInfosChangedEventHandler* eventHandler,
                          EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessInfosChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProcessInfos(ICoreWebView2ProcessInfoCollection** value) = 0;

 protected:
  ~ICoreWebView2Environment8() = default;
};

struct ICoreWebView2Environment9 : public ICoreWebView2Environment8 {
  virtual HRESULT STDMETHODCALLTYPE CreateContextMenuItem(LPCWSTR Label, IStream* iconStream,
                                                          COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND Kind,
                                                          ICoreWebView2ContextMenuItem** value) = 0;

 protected:
  ~ICoreWebView2Environment9() = default;
};

struct ICoreWebView2Environment10 : public ICoreWebView2Environment9 {
  // Slot 20, and the first step of a creation with options: get the object here, set its
  // properties, then pass it to CreateCoreWebView2ControllerWithOptions. The order matters because
  // the settings are read for the controller being created; setting them afterwards does not
  // change a controller that exists.
  virtual HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** value) = 0;
  // The counterpart of CreateCoreWebView2Controller with the options added in the middle; it
  // reports through the same handler interface. An environment from an older runtime does not
  // offer this interface, so a caller has to be ready for the query for it to fail.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND ParentWindow, ICoreWebView2ControllerOptions* options,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionControllerWithOptions(
      HWND ParentWindow, ICoreWebView2ControllerOptions* options,
      ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler* handler) = 0;

 protected:
  ~ICoreWebView2Environment10() = default;
};

struct ICoreWebView2EnvironmentOptions : public IUnknown {
  // The direction is reversed for this interface: the application implements it and the runtime
  // calls the getters while it creates the environment. A getter's string must therefore be
  // allocated with CoTaskMemAlloc, because here the runtime is the caller that frees it.
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;
  // These are command-line switches for the browser process, which is shared by the environments
  // using one data folder. Options that differ from those of a browser already running on that
  // folder make the creation fail.
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;
  // The lowest runtime version the application accepts. An installed runtime older than this makes
  // the creation of the environment fail, so raising it turns machines that worked before into
  // failures.
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;

 protected:
  ~ICoreWebView2EnvironmentOptions() = default;
};

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : public IUnknown {
  // Invoke sits in slot 3 of every handler interface. ComCallback takes its argument list from the
  // type of &Interface::Invoke, which works only while the name has no overload. On failure
  // errorCode is the reason and result is null, so errorCode is tested before result is used.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Environment* result) = 0;

 protected:
  ~ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler() = default;
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : public IUnknown {
  // The runtime lends the result for the duration of the call. To keep the controller, the handler
  // has to add a reference, for instance by storing it in a ComPtr; if nothing holds it when the
  // handler returns, it may be gone.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Controller* result) = 0;

 protected:
  ~ICoreWebView2CreateCoreWebView2ControllerCompletedHandler() = default;
};

struct ICoreWebView2ControllerOptions : public IUnknown {
  // A profile name selects one of several separate sets of browsing data inside the same data
  // folder, so changing it makes existing cookies and sign-ins seem to vanish although they are
  // still stored under the former name.
  virtual HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ProfileName(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) = 0;
  // A private-mode controller keeps its browsing data in memory, so nothing of a session is left
  // for the next start.
  virtual HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) = 0;

 protected:
  ~ICoreWebView2ControllerOptions() = default;
};

struct ICoreWebView2ControllerOptions2 : public ICoreWebView2ControllerOptions {
  // Slots 7 and 8. The script locale governs what scripts see as the default locale, for instance
  // in date formatting; it is separate from the environment's Language, which also concerns the
  // browser's own texts.
  virtual HRESULT STDMETHODCALLTYPE get_ScriptLocale(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ScriptLocale(LPCWSTR value) = 0;

 protected:
  ~ICoreWebView2ControllerOptions2() = default;
};

struct ICoreWebView2ControllerOptions3 : public ICoreWebView2ControllerOptions2 {
  // Slots 9 and 10. Giving the colour with the options makes it hold from the moment the
  // controller exists, whereas the setter on ICoreWebView2Controller2 can be called only after the
  // creation has completed, when another colour may already have been shown.
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) = 0;

 protected:
  ~ICoreWebView2ControllerOptions3() = default;
};

struct ICoreWebView2Controller : public IUnknown {
  // The runtime writes a BOOL, which is four bytes. Passing the address of a one-byte bool through
  // a cast would let it overwrite the three bytes behind it, so a local BOOL is needed and is
  // compared with FALSE afterwards.
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) = 0;
  // The visibility of the web view is its own state: hiding or minimising the parent window does
  // not set it. A hidden web view can save work, and TrySuspend requires it to be hidden.
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
  // The rectangle holds edges in the parent's client coordinates, not a position and a size: a
  // page filling a client area of 800 by 600 needs 0, 0, 800, 600. The web view does not follow
  // its parent's size, so this must be called again after each resize.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(
      ICoreWebView2ZoomFactorChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) = 0;
  // Sets both values in one step. Calling put_Bounds and put_ZoomFactor one after the other can
  // make the page lay itself out twice, once with a combination nobody wanted.
  virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) = 0;
  // Moves the focus into the page. Giving the parent window the focus is not enough for the page
  // to receive keys, so a host typically calls this when its window gains the focus.
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
  // Raised when tabbing runs past the last or the first element of the page, so that the host can
  // move the focus to a control of its own.
  virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(
      ICoreWebView2MoveFocusRequestedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_GotFocus(
      ICoreWebView2FocusChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_LostFocus(
      ICoreWebView2FocusChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) = 0;
  // Slots 19 and 20. The event is raised by the controller, unlike the page events further down,
  // which ICoreWebView2 raises. Its handler therefore has the controller as the sender.
  virtual HRESULT STDMETHODCALLTYPE
  add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* eventHandler,
                            EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) = 0;
  // Moves the web view to another window. The bounds are relative to the parent, so they normally
  // have to be set again for the new one.
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) = 0;
  // To be called when the parent window has moved. The web view's bounds within the parent do not
  // change then, so nothing else tells the runtime, and popups such as drop-down lists or
  // accessibility rectangles could appear at the former place.
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
  // Slot 24. Ends the web view at once, without waiting for the last reference to go. Afterwards
  // methods of the controller and its ICoreWebView2 fail, even for holders that still have a valid
  // pointer. Closing before the parent window is destroyed keeps the order of child before parent.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  // Slot 25: the controller handles placement, focus and lifetime, the object returned here
  // handles the page. The reference is the caller's and has to be released; a ComPtr does that.
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) = 0;

 protected:
  ~ICoreWebView2Controller() = default;
};

struct ICoreWebView2Controller2 : public ICoreWebView2Controller {
  // Slots 26 and 27. A page that paints no background of its own shows this colour, as does the
  // area before the first page has drawn. The setter accepts an alpha of 0 or 255 and fails for
  // values between them.
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) = 0;

 protected:
  ~ICoreWebView2Controller2() = default;
};

struct ICoreWebView2Controller3 : public ICoreWebView2Controller2 {
  virtual HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) = 0;
  // The scale turns CSS pixels into physical ones: at 1.5 an element 100 pixels wide in CSS covers
  // 150 on the screen. It is separate from the zoom factor, which is the user's and multiplies on
  // top of it.
  virtual HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* value) = 0;
  // While this is TRUE the runtime sets the scale itself when the window reaches a monitor with
  // another DPI. A host that wants to own the scale sets FALSE first, or its value is replaced at
  // the next monitor change.
  virtual HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_RasterizationScaleChanged(ICoreWebView2RasterizationScaleChangedEventHandler* eventHandler,
                                EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_RasterizationScaleChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* boundsMode) = 0;
  // Changing the mode changes what the bounds mean, so the bounds need to be set again in the new
  // unit.
  virtual HRESULT STDMETHODCALLTYPE put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE boundsMode) = 0;

 protected:
  ~ICoreWebView2Controller3() = default;
};

struct ICoreWebView2Controller4 : public ICoreWebView2Controller3 {
  virtual HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* value) = 0;
  // Slot 37. With FALSE, files and other content dragged in from outside the web view are refused
  // by it; dragging within the page is not affected.
  virtual HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) = 0;

 protected:
  ~ICoreWebView2Controller4() = default;
};

struct ICoreWebView2 : public IUnknown {
  // Slot 3 of the main page interface. The object returned is the live settings of this web view,
  // not a copy: a put_ on it takes effect without being handed back.
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
  // Starts a navigation and returns. S_OK means that the address was accepted, not that the page
  // loaded; the outcome comes with NavigationCompleted. Text that is not a complete address, such
  // as one without a scheme, is refused with an error right here.
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) = 0;
  // Slots 7 and 8. The event covers the top-level document; navigations of frames go to
  // add_FrameNavigationStarting in slot 17, so a rule meant for both needs two registrations.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
      ICoreWebView2ContentLoadingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
  // The event says that the address changed but does not carry it: the handler reads the new one
  // with get_Source on the sender. That is how a source_changed(source, new_document) call gets
  // both of its values.
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(
      ICoreWebView2SourceChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(
      ICoreWebView2HistoryChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* eventHandler,
                          EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
  // Uses the same handler interface as the top-level event. Invoke cannot tell from its arguments'
  // types which of the two registrations it serves, so separate handler objects are needed where
  // the answers differ.
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_FrameNavigationStarting(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* eventHandler,
                               EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_FrameNavigationCompleted(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* eventHandler,
                          EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* eventHandler,
                          EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;
  // Slots 25 and 26. Covers failures of the processes behind this web view, including an
  // unresponsive renderer. When the browser process itself has ended, the web view is closed with
  // it and has to be created anew, while after a renderer's exit a reload can be enough.
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(
      ICoreWebView2ProcessFailedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) = 0;
  // The script is registered asynchronously. A navigation started before the completion handler
  // has run may load its document without the script, so a page that depends on it is navigated to
  // only afterwards. The script then runs in each new document, before the page's own scripts.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR javaScript,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
  // The id is the string that the completion handler of the registration received. Documents
  // already loaded are not changed by the removal.
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
  // Runs in the current document only and is lost with the next navigation, in contrast to the
  // registration in slot 27.
  virtual HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat, IStream* imageStream,
                 ICoreWebView2CapturePreviewCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
  // The text has to be valid JSON, otherwise the call fails and nothing is sent; the page gets the
  // parsed value. To send a plain string use the next slot, or quote it: the word hello without
  // quotes is not JSON.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;
  // Slots 34 and 35, the way from the page to the host. Messages come only while
  // IsWebMessageEnabled is set.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
  // Slot 36. Like the other developer-tools slots it needs no visible tools window; it is declared
  // because get_BrowserProcessId and the slots after it depend on its place.
  virtual HRESULT STDMETHODCALLTYPE
  CallDevToolsProtocolMethod(LPCWSTR methodName, LPCWSTR parametersAsJson,
                             ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) = 0;
  // The same number that BrowserProcessExited reports in its arguments. Reading it while the
  // process lives allows a later exit event to be matched with the browser this web view used, and
  // not with an earlier one.
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* canGoBack) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* canGoForward) = 0;
  virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
  virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
      LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver** receiver) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  // Slots 44 and 45. Without a handler the runtime opens a plain popup window of its own for each
  // such request.
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;
  // Slot 49. VARIANT is a full type here and not just a forward declaration, which is what the
  // include of oaidl.h provides.
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* eventHandler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_ContainsFullScreenElementChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_ContainsFullScreenElement(BOOL* containsFullScreenElement) = 0;
  // Registering the handler is not enough: the event is raised only for requests that match a
  // filter added with AddWebResourceRequestedFilter in slot 57, and none is there at the start.
  virtual HRESULT STDMETHODCALLTYPE
  add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
      const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
  // Removes one filter added earlier with the same pattern and context; a pair that was never
  // added makes the call fail. The const on the parameters concerns only the callee and changes
  // neither the signature nor the slot.
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
      const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
  // Slots 59 and 60, the last of the base interface, which thus has 58 methods of its own in slots
  // 3 to 60. The event means that a script called window.close; the runtime closes nothing by
  // itself, and what happens is up to the handler.
  virtual HRESULT STDMETHODCALLTYPE
  add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) = 0;

 protected:
  ~ICoreWebView2() = default;
};

struct ICoreWebView2_2 : public ICoreWebView2 {
  // Slot 61 and the start of the extensions. A later interface is reached with QueryInterface, for
  // example ComPtr::As, from the object already held. An older runtime answers E_NOINTERFACE, so a
  // failed query means that the feature is missing, not that the web view is broken.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(
      ICoreWebView2WebResourceResponseReceivedEventHandler* eventHandler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_WebResourceResponseReceived(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest* request) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(
      ICoreWebView2DOMContentLoadedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_CookieManager(ICoreWebView2CookieManager** cookieManager) = 0;
  // Slot 67. Leads back from a page to its environment, from which a newer environment interface
  // can then be queried, so a holder of the web view needs no separate copy of the pointer.
  virtual HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) = 0;

 protected:
  ~ICoreWebView2_2() = default;
};

struct ICoreWebView2_3 : public ICoreWebView2_2 {
  // Only a hidden web view can be suspended: while IsVisible is TRUE the call fails. Whether the
  // suspension took place is reported to the handler. Making the web view visible again resumes
  // it.
  virtual HRESULT STDMETHODCALLTYPE
  TrySuspend(ICoreWebView2TrySuspendCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* isSuspended) = 0;
  // Slot 71. Makes a local folder reachable under a host name chosen by the application, which
  // gives its files a web origin of their own, unlike file addresses.
  virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(
      LPCWSTR hostName, LPCWSTR folderPath, COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND accessKind) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR hostName) = 0;

 protected:
  ~ICoreWebView2_3() = default;
};

struct ICoreWebView2_4 : public ICoreWebView2_3 {
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(
      ICoreWebView2FrameCreatedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) = 0;
  // Slots 75 and 76, the last two of this interface. They are the reason for declaring the steps
  // through ICoreWebView2_2 and ICoreWebView2_3 in full: to call slot 75, the compiler must have
  // counted all the slots before it.
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(
      ICoreWebView2DownloadStartingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) = 0;

 protected:
  ~ICoreWebView2_4() = default;
};

struct ICoreWebView2Settings : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* isScriptEnabled) = 0;
  // The getters and setters alternate here, with the getter first, from slot 3 on. Turning scripts
  // off counts from the next navigation; the document already loaded keeps running its own.
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL isScriptEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* isWebMessageEnabled) = 0;
  // Governs both directions of messaging with the page. With FALSE, WebMessageReceived is no
  // longer raised and the PostWebMessage methods do not reach the page.
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL isWebMessageEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_AreDefaultScriptDialogsEnabled(BOOL* areDefaultScriptDialogsEnabled) = 0;
  // With FALSE the runtime no longer shows its own alert, confirm and prompt dialogs;
  // ScriptDialogOpening is then the place for the host to show one instead.
  virtual HRESULT STDMETHODCALLTYPE
  put_AreDefaultScriptDialogsEnabled(BOOL areDefaultScriptDialogsEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* isStatusBarEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL isStatusBarEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* areDevToolsEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL areDevToolsEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) = 0;
  // With FALSE, page scripts cannot reach objects that were added with AddHostObjectToScript.
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* enabled) = 0;
  // Concerns zooming by the user, through keys or the wheel. The host can still set the factor
  // with put_ZoomFactor.
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) = 0;
  // Slot 20, the last of the base settings. With FALSE a failed navigation leaves a blank page
  // instead of the browser's error page, so something else has to tell the user what happened.
  virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;

 protected:
  ~ICoreWebView2Settings() = default;
};

struct ICoreWebView2Settings2 : public ICoreWebView2Settings {
  virtual HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) = 0;
  // Slot 22. Replaces the whole User-Agent value rather than adding to it: to append a product
  // name, read the current text first and write back both parts.
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) = 0;

 protected:
  ~ICoreWebView2Settings2() = default;
};

struct ICoreWebView2Settings3 : public ICoreWebView2Settings2 {
  virtual HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* value) = 0;
  // FALSE turns off the browser's own shortcuts, such as reload, find and print. Editing and
  // movement keys such as copy and paste go on working, and AcceleratorKeyPressed is still raised.
  virtual HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) = 0;

 protected:
  ~ICoreWebView2Settings3() = default;
};

struct ICoreWebView2Settings4 : public ICoreWebView2Settings3 {
  // Passwords and general form data have separate switches in slots 25 to 28: turning one of them
  // off leaves the other as it was.
  virtual HRESULT STDMETHODCALLTYPE get_IsPasswordAutosaveEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsGeneralAutofillEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL value) = 0;

 protected:
  ~ICoreWebView2Settings4() = default;
};

struct ICoreWebView2Settings5 : public ICoreWebView2Settings4 {
  // Pinch zoom magnifies the page visually without a new layout and is not part of the zoom
  // factor, so IsZoomControlEnabled does not cover it. A host that wants a fixed size has to turn
  // off both.
  virtual HRESULT STDMETHODCALLTYPE get_IsPinchZoomEnabled(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL value) = 0;

 protected:
  ~ICoreWebView2Settings5() = default;
};

struct ICoreWebView2Settings6 : public ICoreWebView2Settings5 {
  virtual HRESULT STDMETHODCALLTYPE get_IsSwipeNavigationEnabled(BOOL* value) = 0;
  // Swipe navigation goes back and forward in the history by touch. Turning it off leaves GoBack,
  // GoForward and the keyboard untouched.
  virtual HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL value) = 0;

 protected:
  ~ICoreWebView2Settings6() = default;
};

struct ICoreWebView2Settings7 : public ICoreWebView2Settings6 {
  virtual HRESULT STDMETHODCALLTYPE
  get_HiddenPdfToolbarItems(COREWEBVIEW2_PDF_TOOLBAR_ITEMS* value) = 0;
  // The value is a set of bit flags, so several items are hidden in one call by combining them:
  // the bits 0x1 and 0x4 together give 0x5. The enum names no flags, which means that a caller has
  // to convert the number explicitly. Each call replaces the former set.
  virtual HRESULT STDMETHODCALLTYPE
  put_HiddenPdfToolbarItems(COREWEBVIEW2_PDF_TOOLBAR_ITEMS value) = 0;

 protected:
  ~ICoreWebView2Settings7() = default;
};

struct ICoreWebView2Settings8 : public ICoreWebView2Settings7 {
  virtual HRESULT STDMETHODCALLTYPE get_IsReputationCheckingRequired(BOOL* value) = 0;
  // Concerns SmartScreen. The web views on one data folder share the result: the check stays on
  // for all of them while one requires it, so FALSE on a single web view may have no visible
  // effect.
  virtual HRESULT STDMETHODCALLTYPE put_IsReputationCheckingRequired(BOOL value) = 0;

 protected:
  ~ICoreWebView2Settings8() = default;
};

struct ICoreWebView2Settings9 : public ICoreWebView2Settings8 {
  virtual HRESULT STDMETHODCALLTYPE get_IsNonClientRegionSupportEnabled(BOOL* value) = 0;
  // Slot 38, the last of the settings chain. Lets a page mark parts of itself as a title bar
  // through the CSS app-region property; a change counts from the next navigation.
  virtual HRESULT STDMETHODCALLTYPE put_IsNonClientRegionSupportEnabled(BOOL value) = 0;

 protected:
  ~ICoreWebView2Settings9() = default;
};

struct ICoreWebView2NavigationStartingEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
  // TRUE when a server redirect led here. Each redirect raises the event again with the same
  // navigation id, so a rule on addresses sees every hop and not just the first address.
  virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* isRedirected) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_RequestHeaders(ICoreWebView2HttpRequestHeaders** requestHeaders) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
  // Has to be called before Invoke returns, because these arguments offer no deferral. This is why
  // navigation_starting answers at once with a bool instead of posting its decision to the loop.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  // Slot 9. The same id comes back in NavigationCompleted, which lets a completion be matched with
  // its start when a newer navigation has begun in the meantime.
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;

 protected:
  ~ICoreWebView2NavigationStartingEventArgs() = default;
};

struct ICoreWebView2NavigationStartingEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NavigationStartingEventArgs* args) = 0;

 protected:
  ~ICoreWebView2NavigationStartingEventHandler() = default;
};

// The setters come before their getters here (put_NewWindow, get_NewWindow, put_Handled,
// get_Handled), unlike in the other interfaces: this is the runtime's order.
struct ICoreWebView2NewWindowRequestedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  // The web view given here becomes the target of the request and keeps its link to the opener. It
  // must not have been navigated by the host before, and the runtime loads the requested address
  // into it.
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* newWindow) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** newWindow) = 0;
  // TRUE without a new window set means that the runtime opens nothing. If it stays FALSE and no
  // window is given, the runtime opens its own popup, so refusing a request also needs this call.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
  // Slot 9. Taking a deferral allows the answer to be given after Invoke has returned, for
  // instance once a web view has been created asynchronously. The arguments then have to be kept
  // by reference until Complete is called.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) = 0;

 protected:
  ~ICoreWebView2NewWindowRequestedEventArgs() = default;
};

struct ICoreWebView2NewWindowRequestedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NewWindowRequestedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2NewWindowRequestedEventHandler() = default;
};

struct ICoreWebView2WindowFeatures : public IUnknown {
  // Left and Top mean something only when this is TRUE, and Width and Height only when HasSize is.
  // An opener that asks for a width of 400 and a height of 300 gives HasSize TRUE and HasPosition
  // FALSE; reading Left then must not place the window at the left edge.
  virtual HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Left(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Top(UINT32* value) = 0;
  // Height comes before Width, slots 7 and 8. Both have the same signature, so swapping them would
  // compile and quietly exchange the two sizes.
  virtual HRESULT STDMETHODCALLTYPE get_Height(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Width(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayMenuBar(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayStatus(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayToolbar(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDisplayScrollBars(BOOL* value) = 0;

 protected:
  ~ICoreWebView2WindowFeatures() = default;
};

struct ICoreWebView2Deferral : public IUnknown {
  // Tells the runtime that the postponed answer is ready. A deferral that is never completed
  // leaves the request, and the page that waits for it, hanging; every path that takes one has to
  // end here, including the failing ones.
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;

 protected:
  ~ICoreWebView2Deferral() = default;
};

struct ICoreWebView2DownloadStartingEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** downloadOperation) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
  // Stops the download itself, whereas put_Handled in slot 9 only hides the runtime's download
  // dialog: a handled download still runs and still writes its file.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  // The path the runtime proposes, with the file name already derived from the response. It
  // corresponds to the proposed_path that download_starting receives, and put_ResultFilePath
  // replaces it with another full path.
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* resultFilePath) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR resultFilePath) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;

 protected:
  ~ICoreWebView2DownloadStartingEventArgs() = default;
};

struct ICoreWebView2DownloadStartingEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2DownloadStartingEventArgs* args) = 0;

 protected:
  ~ICoreWebView2DownloadStartingEventHandler() = default;
};

struct ICoreWebView2DownloadOperation : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE
  add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_EstimatedEndTimeChanged(ICoreWebView2EstimatedEndTimeChangedEventHandler* eventHandler,
                              EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_EstimatedEndTimeChanged(EventRegistrationToken token) = 0;
  // Slots 7 and 8. The start event comes before the transfer has ended, so whoever wants to know
  // how a download went registers here and keeps the operation alive by a reference.
  virtual HRESULT STDMETHODCALLTYPE add_StateChanged(
      ICoreWebView2StateChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* contentDisposition) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* mimeType) = 0;
  // Signed on purpose in the interface: -1 stands for an unknown size, when the server sent no
  // length. A progress calculation has to test for that, and for 0, before it divides.
  virtual HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* totalBytesToReceive) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* bytesReceived) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR* estimatedEndTime) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* resultFilePath) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* downloadState) = 0;
  // Meaningful only while the state is INTERRUPTED; in the other states there is no interruption
  // to explain.
  virtual HRESULT STDMETHODCALLTYPE
  get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* interruptReason) = 0;
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
  // Works on an interrupted download for which get_CanResume answers TRUE. This is slot 20 of the
  // download and unrelated to the Resume of ICoreWebView2_3, which wakes a suspended page.
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* canResume) = 0;

 protected:
  ~ICoreWebView2DownloadOperation() = default;
};

// The event has no arguments interface: args is a plain IUnknown.
struct ICoreWebView2WindowCloseRequestedEventHandler : public IUnknown {
  // The unused args still has to be in the signature: the runtime passes two arguments, and
  // ComCallback builds its std::function from exactly this list.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;

 protected:
  ~ICoreWebView2WindowCloseRequestedEventHandler() = default;
};

// AcceleratorKeyPressed of the controller: raised, synchronously, for keys the page may not see
// first (Ctrl and Alt combinations, non-character keys, Escape), before the engine acts on them.
struct ICoreWebView2AcceleratorKeyPressedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* value) = 0;
  // The raw lParam as a signed INT. Bit 31 is set when a key is released, so the value is negative
  // then; masks are better applied after converting it to an unsigned type.
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) = 0;
  // TRUE keeps the key from the engine and the page. It must be set before Invoke returns, as
  // there is no deferral, which fits accelerator_key_pressed: it returns the decision at once and
  // posts the opening of the menu to the loop.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) = 0;

 protected:
  ~ICoreWebView2AcceleratorKeyPressedEventArgs() = default;
};

struct ICoreWebView2AcceleratorKeyPressedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller* sender,
                                           ICoreWebView2AcceleratorKeyPressedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2AcceleratorKeyPressedEventHandler() = default;
};

struct ICoreWebView2WebMessageReceivedEventArgs : public IUnknown {
  // The address of the document that sent the message, supplied by the runtime and not by the
  // page's script. A check of the sender's origin, such as the one in web_message_received,
  // therefore rests on this value and not on the content of the message.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) = 0;
  // Succeeds only when the page posted a string. For a posted string x it gives x, while
  // get_WebMessageAsJson gives it in quotes; for a posted object it fails and only the JSON form
  // is available. A failure here is thus a normal case to handle.
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) = 0;

 protected:
  ~ICoreWebView2WebMessageReceivedEventArgs() = default;
};

struct ICoreWebView2WebMessageReceivedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2WebMessageReceivedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2WebMessageReceivedEventHandler() = default;
};

struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : public IUnknown {
  // On success result is the id to hand to RemoveScriptToExecuteOnDocumentCreated. The string
  // belongs to the runtime and is lent for the call, so it has to be copied to be kept.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR result) = 0;

 protected:
  ~ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler() = default;
};

struct ICoreWebView2ExecuteScriptCompletedHandler : public IUnknown {
  // The same signature as the handler above, but result is the script's value as JSON: 1 + 1
  // arrives as 2, a string arrives with its quotes, and undefined as null. A host that expects
  // plain text has to parse it first.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR result) = 0;

 protected:
  ~ICoreWebView2ExecuteScriptCompletedHandler() = default;
};

// ProcessFailed, BrowserProcessExited and NavigationCompleted: what the host's recovery hears.

struct ICoreWebView2ProcessFailedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE
  get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) = 0;

 protected:
  ~ICoreWebView2ProcessFailedEventArgs() = default;
};

struct ICoreWebView2ProcessFailedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2ProcessFailedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2ProcessFailedEventHandler() = default;
};

struct ICoreWebView2BrowserProcessExitedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE
  get_BrowserProcessExitKind(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) = 0;

 protected:
  ~ICoreWebView2BrowserProcessExitedEventArgs() = default;
};

struct ICoreWebView2BrowserProcessExitedEventHandler : public IUnknown {
  // The sender is the environment, unlike in the other exit and failure events, since no web view
  // may be left by then. A handler that needs the window has to bring it along in its callable.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Environment* sender,
                                           ICoreWebView2BrowserProcessExitedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2BrowserProcessExitedEventHandler() = default;
};

struct ICoreWebView2NavigationCompletedEventArgs : public IUnknown {
  // FALSE also covers navigations that were stopped or cancelled, not only network errors; the
  // status in the next slot tells which it was.
  virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* isSuccess) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* webErrorStatus) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;

 protected:
  ~ICoreWebView2NavigationCompletedEventArgs() = default;
};

struct ICoreWebView2NavigationCompletedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NavigationCompletedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2NavigationCompletedEventHandler() = default;
};

struct ICoreWebView2SourceChangedEventArgs : public IUnknown {
  // FALSE means that the address changed inside the same document, by a fragment or by the history
  // functions of script. WebViewEventDecisions::source_changed depends on the difference: a new
  // document is noted as such, a move within the document passes through the navigation rule
  // first.
  virtual HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* value) = 0;

 protected:
  ~ICoreWebView2SourceChangedEventArgs() = default;
};

struct ICoreWebView2SourceChangedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2SourceChangedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2SourceChangedEventHandler() = default;
};

// HistoryChanged carries no arguments: args is null.
struct ICoreWebView2HistoryChangedEventHandler : public IUnknown {
  // Never look into args here. The present address comes from get_Source on the sender, as with
  // SourceChanged.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;

 protected:
  ~ICoreWebView2HistoryChangedEventHandler() = default;
};

#pragma GCC diagnostic pop

// The web view's interfaces up to ICoreWebView2_18, for two of their events: a server certificate
// error (ICoreWebView2_14) and the launch of an external URI scheme (ICoreWebView2_18).
struct ICoreWebView2BasicAuthenticationRequestedEventHandler;
// A certificate is only passed through as a pointer by the event arguments below. Reading its
// fields would need the full interface, in vtable order like the others.
struct ICoreWebView2Certificate;
struct ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler;
struct ICoreWebView2ClientCertificateRequestedEventHandler;
struct ICoreWebView2ContextMenuRequestedEventHandler;
struct ICoreWebView2FaviconChangedEventHandler;
struct ICoreWebView2GetFaviconCompletedHandler;
struct ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler;
struct ICoreWebView2IsDocumentPlayingAudioChangedEventHandler;
struct ICoreWebView2IsMutedChangedEventHandler;
struct ICoreWebView2PrintCompletedHandler;
struct ICoreWebView2PrintToPdfCompletedHandler;
struct ICoreWebView2PrintToPdfStreamCompletedHandler;
struct ICoreWebView2Profile;
struct ICoreWebView2SharedBuffer;
struct ICoreWebView2StatusBarTextChangedEventHandler;

// These enums stand in signatures between ICoreWebView2_9 and ICoreWebView2_17. They have to be
// declared before those interfaces, since an enum passed by value needs a known size.
enum COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT : int {};
enum COREWEBVIEW2_FAVICON_IMAGE_FORMAT : int {};
enum COREWEBVIEW2_PRINT_DIALOG_KIND : int {};
enum COREWEBVIEW2_SHARED_BUFFER_ACCESS : int {};
// 0 accepts the bad certificate (and remembers that for the session): a zero-initialised value is
// not a safe answer.
enum COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION : int {
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_ALWAYS_ALLOW = 0,
  // Refuses the connection: the navigation fails and the user gets no offer to go on.
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL = 1,
  // Leaves the decision to the runtime, which shows its warning page for a top-level navigation,
  // with a way for the user to continue. It is therefore not the same as refusing.
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_DEFAULT = 2,
};

// The same binding of IID and name as above, needed before the interfaces that follow. In text
// form this one is bedb11b8-d63c-11eb-b8bc-0242ac130003.
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_5, 0xbedb11b8, 0xd63c, 0x11eb, 0xb8, 0xbc, 0x02, 0x42,
                            0xac, 0x13, 0x00, 0x03)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_6, 0x499aadac, 0xd92c, 0x4589, 0x8a, 0x75, 0x11, 0x1b,
                            0xfc, 0x16, 0x77, 0x95)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_7, 0x79c24d83, 0x09a3, 0x45ae, 0x94, 0x18, 0x48, 0x7f,
                            0x32, 0xa5, 0x87, 0x40)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_8, 0xe9632730, 0x6e1e, 0x43ab, 0xb7, 0xb8, 0x7b, 0x2c,
                            0x9e, 0x62, 0xe0, 0x94)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_9, 0x4d7b2eab, 0x9fdc, 0x468d, 0xb9, 0x98, 0xa9, 0x26,
                            0x0b, 0x5e, 0xd6, 0x51)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_10, 0xb1690564, 0x6f5a, 0x4983, 0x8e, 0x48, 0x31, 0xd1,
                            0x14, 0x3f, 0xec, 0xdb)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_11, 0x0be78e56, 0xc193, 0x4051, 0xb9, 0x43, 0x23, 0xb4,
                            0x60, 0xc0, 0x8b, 0xdb)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_12, 0x35d69927, 0xbcfa, 0x4566, 0x93, 0x49, 0x6b, 0x3e,
                            0x0d, 0x15, 0x4c, 0xac)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_13, 0xf75f09a8, 0x667e, 0x4983, 0x88, 0xd6, 0xc8, 0x77,
                            0x3f, 0x31, 0x5e, 0x84)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_14, 0x6daa4f10, 0x4a90, 0x4753, 0x88, 0x98, 0x77, 0xc5,
                            0xdf, 0x53, 0x41, 0x65)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_15, 0x517b2d1d, 0x7dae, 0x4a66, 0xa4, 0xf4, 0x10, 0x35,
                            0x2f, 0xfb, 0x95, 0x18)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_16, 0x0eb34dc9, 0x9f91, 0x41e1, 0x86, 0x39, 0x95, 0xcd,
                            0x59, 0x43, 0x90, 0x6b)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_17, 0x702e75d4, 0xfd44, 0x434d, 0x9d, 0x70, 0x1a, 0x68,
                            0xa6, 0xb1, 0x19, 0x2a)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2_18, 0x7a626017, 0x28be, 0x49b2, 0xb8, 0x65, 0x3b, 0xa2,
                            0xb3, 0x52, 0x2d, 0x90)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2ServerCertificateErrorDetectedEventHandler, 0x969b3a26,
                            0xd85e, 0x4795, 0x81, 0x99, 0xfe, 0xf5, 0x73, 0x44, 0xda, 0x22)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2ServerCertificateErrorDetectedEventArgs, 0x012193ed,
                            0x7c13, 0x48ff, 0x96, 0x9d, 0xa8, 0x4c, 0x1f, 0x43, 0x2a, 0x14)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2LaunchingExternalUriSchemeEventHandler, 0x74f712e0, 0x8165,
                            0x43a9, 0xa1, 0x3f, 0x0c, 0xce, 0x59, 0x7e, 0x75, 0xdf)
LARKOMIR_WEBVIEW2_INTERFACE(ICoreWebView2LaunchingExternalUriSchemeEventArgs, 0x07d1a6c3, 0x7175,
                            0x4ba1, 0x93, 0x06, 0xe5, 0x93, 0xca, 0x07, 0xe4, 0x6c)

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

struct ICoreWebView2_5 : public ICoreWebView2_4 {
  // Slots 77 and 78, going on from the 76 of ICoreWebView2_4. From here to ICoreWebView2_18 most
  // methods serve as placeholders that keep the certificate event at 106 and the external scheme
  // event at 117.
  virtual HRESULT STDMETHODCALLTYPE
  add_ClientCertificateRequested(ICoreWebView2ClientCertificateRequestedEventHandler* eventHandler,
                                 EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_ClientCertificateRequested(EventRegistrationToken token) = 0;

 protected:
  ~ICoreWebView2_5() = default;
};

struct ICoreWebView2_6 : public ICoreWebView2_5 {
  virtual HRESULT STDMETHODCALLTYPE OpenTaskManagerWindow() = 0;

 protected:
  ~ICoreWebView2_6() = default;
};

struct ICoreWebView2_7 : public ICoreWebView2_6 {
  virtual HRESULT STDMETHODCALLTYPE
  PrintToPdf(LPCWSTR ResultFilePath, ICoreWebView2PrintSettings* printSettings,
             ICoreWebView2PrintToPdfCompletedHandler* handler) = 0;

 protected:
  ~ICoreWebView2_7() = default;
};

struct ICoreWebView2_8 : public ICoreWebView2_7 {
  virtual HRESULT STDMETHODCALLTYPE add_IsMutedChanged(
      ICoreWebView2IsMutedChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_IsMutedChanged(EventRegistrationToken token) = 0;
  // Slot 83. Muted and playing are independent: a muted document can still report that it plays
  // audio.
  virtual HRESULT STDMETHODCALLTYPE get_IsMuted(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_IsDocumentPlayingAudioChanged(
      ICoreWebView2IsDocumentPlayingAudioChangedEventHandler* eventHandler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_IsDocumentPlayingAudioChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDocumentPlayingAudio(BOOL* value) = 0;

 protected:
  ~ICoreWebView2_8() = default;
};

struct ICoreWebView2_9 : public ICoreWebView2_8 {
  virtual HRESULT STDMETHODCALLTYPE add_IsDefaultDownloadDialogOpenChanged(
      ICoreWebView2IsDefaultDownloadDialogOpenChangedEventHandler* handler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_IsDefaultDownloadDialogOpenChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDefaultDownloadDialogOpen(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDefaultDownloadDialog() = 0;
  virtual HRESULT STDMETHODCALLTYPE CloseDefaultDownloadDialog() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogCornerAlignment(
      COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogCornerAlignment(
      COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT value) = 0;
  // POINT travels by value in the setter and by pointer in the getter; its two LONG members make
  // eight bytes, so another type of the same names but a different size would not do.
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogMargin(POINT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogMargin(POINT value) = 0;

 protected:
  ~ICoreWebView2_9() = default;
};

struct ICoreWebView2_10 : public ICoreWebView2_9 {
  virtual HRESULT STDMETHODCALLTYPE add_BasicAuthenticationRequested(
      ICoreWebView2BasicAuthenticationRequestedEventHandler* eventHandler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_BasicAuthenticationRequested(EventRegistrationToken token) = 0;

 protected:
  ~ICoreWebView2_10() = default;
};

struct ICoreWebView2_11 : public ICoreWebView2_10 {
  // Slot 99. A method of its own with a new name, not an overload of CallDevToolsProtocolMethod,
  // so the position of each stays unambiguous.
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethodForSession(
      LPCWSTR sessionId, LPCWSTR methodName, LPCWSTR parametersAsJson,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) = 0;

 protected:
  ~ICoreWebView2_11() = default;
};

struct ICoreWebView2_12 : public ICoreWebView2_11 {
  virtual HRESULT STDMETHODCALLTYPE
  add_StatusBarTextChanged(ICoreWebView2StatusBarTextChangedEventHandler* eventHandler,
                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_StatusBarTextChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_StatusBarText(LPWSTR* value) = 0;

 protected:
  ~ICoreWebView2_12() = default;
};

struct ICoreWebView2_13 : public ICoreWebView2_12 {
  // Slot 105, the only method of this step. Leaving out an interface as small as this would still
  // move the certificate event by one, from 106 to 105.
  virtual HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** value) = 0;

 protected:
  ~ICoreWebView2_13() = default;
};

struct ICoreWebView2_14 : public ICoreWebView2_13 {
  // Slots 106 and 107, the first of the two events for which the chain is extended. The query for
  // ICoreWebView2_14 can fail on an older runtime; the event is then missing and the runtime
  // treats bad certificates in its own way.
  virtual HRESULT STDMETHODCALLTYPE add_ServerCertificateErrorDetected(
      ICoreWebView2ServerCertificateErrorDetectedEventHandler* eventHandler,
      EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_ServerCertificateErrorDetected(EventRegistrationToken token) = 0;
  // Forgets the certificates that ALWAYS_ALLOW had accepted for the session, so that the next
  // connection to such a server raises the event again.
  virtual HRESULT STDMETHODCALLTYPE ClearServerCertificateErrorActions(
      ICoreWebView2ClearServerCertificateErrorActionsCompletedHandler* handler) = 0;

 protected:
  ~ICoreWebView2_14() = default;
};

struct ICoreWebView2_15 : public ICoreWebView2_14 {
  virtual HRESULT STDMETHODCALLTYPE add_FaviconChanged(
      ICoreWebView2FaviconChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FaviconChanged(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FaviconUri(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  GetFavicon(COREWEBVIEW2_FAVICON_IMAGE_FORMAT format,
             ICoreWebView2GetFaviconCompletedHandler* completedHandler) = 0;

 protected:
  ~ICoreWebView2_15() = default;
};

struct ICoreWebView2_16 : public ICoreWebView2_15 {
  virtual HRESULT STDMETHODCALLTYPE Print(ICoreWebView2PrintSettings* printSettings,
                                          ICoreWebView2PrintCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND printDialogKind) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  PrintToPdfStream(ICoreWebView2PrintSettings* printSettings,
                   ICoreWebView2PrintToPdfStreamCompletedHandler* handler) = 0;

 protected:
  ~ICoreWebView2_16() = default;
};

struct ICoreWebView2_17 : public ICoreWebView2_16 {
  // Slot 116. Declared for the sake of its place: one slot too few here would turn a registration
  // for the external scheme event into a call of this method.
  virtual HRESULT STDMETHODCALLTYPE PostSharedBufferToScript(
      ICoreWebView2SharedBuffer* sharedBuffer, COREWEBVIEW2_SHARED_BUFFER_ACCESS access,
      LPCWSTR additionalDataAsJson) = 0;

 protected:
  ~ICoreWebView2_17() = default;
};

struct ICoreWebView2_18 : public ICoreWebView2_17 {
  // Slots 117 and 118, the end of the chain: 116 methods in slots 3 to 118. The event comes before
  // the runtime hands an address such as a mailto link to another program, which
  // NavigationStarting alone does not settle.
  virtual HRESULT STDMETHODCALLTYPE
  add_LaunchingExternalUriScheme(ICoreWebView2LaunchingExternalUriSchemeEventHandler* eventHandler,
                                 EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  remove_LaunchingExternalUriScheme(EventRegistrationToken token) = 0;

 protected:
  ~ICoreWebView2_18() = default;
};

struct ICoreWebView2ServerCertificateErrorDetectedEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE
  Invoke(ICoreWebView2* sender, ICoreWebView2ServerCertificateErrorDetectedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2ServerCertificateErrorDetectedEventHandler() = default;
};

struct ICoreWebView2ServerCertificateErrorDetectedEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_ErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) = 0;
  // The address of the request that failed, which can be a frame's or a resource's as well as the
  // page's. That is why server_certificate_error compares it with the pending and the failed
  // address of the page before it tells the user anything.
  virtual HRESULT STDMETHODCALLTYPE get_RequestUri(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ServerCertificate(ICoreWebView2Certificate** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION* value) = 0;
  // Slot 7. If nothing is set, the action stays DEFAULT and the runtime decides. A handler that
  // wants the connection refused therefore has to call this on every path, and check that the call
  // succeeded.
  virtual HRESULT STDMETHODCALLTYPE
  put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;

 protected:
  ~ICoreWebView2ServerCertificateErrorDetectedEventArgs() = default;
};

struct ICoreWebView2LaunchingExternalUriSchemeEventHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE
  Invoke(ICoreWebView2* sender, ICoreWebView2LaunchingExternalUriSchemeEventArgs* args) = 0;

 protected:
  ~ICoreWebView2LaunchingExternalUriSchemeEventHandler() = default;
};

struct ICoreWebView2LaunchingExternalUriSchemeEventArgs : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) = 0;
  // The origin of the page or frame that asked for the launch, which need not be the origin of the
  // top-level document when a frame did it.
  virtual HRESULT STDMETHODCALLTYPE get_InitiatingOrigin(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) = 0;
  // TRUE stops the launch without a dialog. With FALSE the runtime goes on in its usual way and
  // may ask the user first, so leaving it alone is not the same as approving the launch.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) = 0;

 protected:
  ~ICoreWebView2LaunchingExternalUriSchemeEventArgs() = default;
};

#pragma GCC diagnostic pop
