/*
 * Runs a one-line text edit on behalf of a host that owns the window, device contexts and system
 * colours. The host's settings are pulled in by ReadProperties and cached, and the laid-out line
 * is built lazily by Layout() and kept until ResetLayout(). Entry points that can alter the view
 * take a Capture() first, make the change, then pass the old state to Refresh(), which compares
 * the two, scrolls, invalidates and notifies. Drawing, hit testing and caret placement share
 * LineLeft(), so text, mouse and caret agree on where the line starts.
 */
#include "platform/textserv/line_text_services.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/textserv/dc_canvas.h"
#include "platform/textserv/line_painter.h"
#include "platform/textserv/rich_edit_messages.h"
#include "platform/win32/system_colors_api.h"

namespace {

constexpr int kDefaultDpi = 96;
constexpr DWORD kDefaultMaxLength = 32767;
// HIMETRIC units are hundredths of a millimetre, so an inch of 25.4 mm holds 2540.
constexpr int kHimetricPerInch = 2540;
constexpr wchar_t kPasswordBullet = 0x2022;
constexpr DWORD kEveryProperty = 0xFFFFFFFF;

// An inverted rectangle counts as zero wide, which keeps the free-space and scroll arithmetic from
// seeing negative widths.
int Width(const RECT& rect) {
  return std::max<LONG>(rect.right - rect.left, 0);
}

// The product is formed in 64 bits so that a large extent cannot overflow, and the division drops
// the fraction: 254 units at 96 dpi give 9.6, hence 9 pixels.
int HimetricToPixels(LONG himetric, int dpi) {
  return static_cast<int>(int64_t{himetric} * dpi / kHimetricPerInch);
}

}  // namespace

// The host is called back from inside the constructor, so it must be ready to answer property
// queries before it creates the engine.
LineTextServices::LineTextServices(ITextHost* host) : host_(host) {
  ReadProperties(kEveryProperty);
}

LineTextServices::~LineTextServices() = default;

HRESULT LineTextServices::QueryInterface(const GUID& iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (!(iid == IID_IUnknown) && !(iid == IID_ITextServices))
    return E_NOINTERFACE;
  *object = static_cast<ITextServices*>(this);
  AddRef();
  return S_OK;
}

ULONG LineTextServices::AddRef() {
  return ++references_;
}

ULONG LineTextServices::Release() {
  // The count is copied to a local because the member is gone once the object deletes itself.
  ULONG left = --references_;
  if (left == 0)
    delete this;
  return left;
}

HRESULT LineTextServices::TxSendMessage(UINT message,
                                        WPARAM wparam,
                                        LPARAM lparam,
                                        LRESULT* result) {
  LRESULT ignored = 0;
  if (!result)
    result = &ignored;
  *result = 0;
  ViewState before = Capture();
  HRESULT handled = Dispatch(message, wparam, lparam, result);
  // The flag is cleared before Refresh runs, so a message the host sends from inside the change
  // notification starts with a clean flag.
  Refresh(before, std::exchange(view_changed_, false));
  return handled;
}

HRESULT LineTextServices::TxDraw(DWORD aspect,
                                 LONG,
                                 void*,
                                 DVTARGETDEVICE*,
                                 HDC draw_dc,
                                 HDC,
                                 const RECTL* bounds,
                                 const RECTL*,
                                 RECT* update,
                                 ContinueDrawing,
                                 DWORD,
                                 LONG) {
  // Out of place, the host's rectangle means nothing: the bounds must say where.
  if (aspect != DVASPECT_CONTENT || (!bounds && !in_place_active_))
    return E_INVALIDARG;
  std::unique_ptr<DcCanvas> canvas = DcCanvas::Open(draw_dc);
  if (!canvas)
    return E_INVALIDARG;
  if (!canvas->cr())
    return S_OK;
  if (update)
    canvas->ClipTo(*update);
  LinePaint paint;
  // Explicit bounds get the same view inset as the client rectangle, so both paths align the line
  // alike.
  paint.bounds = bounds ? TextRect(*bounds) : ClientTextRect();
  paint.x = LineLeft(paint.bounds);
  paint.y = paint.bounds.top;
  TXTBACKSTYLE back_style = TXTBACK_OPAQUE;
  paint.opaque = SUCCEEDED(host_->TxGetBackStyle(&back_style)) && back_style == TXTBACK_OPAQUE;
  paint.background = host_->TxGetSysColor(COLOR_WINDOW);
  paint.text = style_.automatic_colour ? host_->TxGetSysColor(COLOR_WINDOWTEXT) : style_.colour;
  paint.highlight = host_->TxGetSysColor(COLOR_HIGHLIGHT);
  paint.highlight_text = host_->TxGetSysColor(COLOR_HIGHLIGHTTEXT);
  // An unfocused edit still passes its selection on unless the host asked for it to be hidden.
  if (focused_ || !HasBit(TXTBIT_HIDESELECTION)) {
    paint.selection_start = line_.selection_start();
    paint.selection_end = line_.selection_end();
  }
  PaintLine(canvas->cr(), Layout(), paint);
  return S_OK;
}

HRESULT LineTextServices::OnTxSetCursor(DWORD,
                                        LONG,
                                        void*,
                                        DVTARGETDEVICE*,
                                        HDC,
                                        HDC,
                                        const RECT*,
                                        INT,
                                        INT) {
  host_->TxSetCursor(LoadCursorW(nullptr, IDC_IBEAM), TRUE);
  return S_OK;
}

HRESULT LineTextServices::OnTxInPlaceActivate(const RECT*) {
  ViewState before = Capture();
  in_place_active_ = true;
  // The formats only: a limit the edit set for itself outlives activation.
  ReadProperties(TXTBIT_CHARFORMATCHANGE | TXTBIT_PARAFORMATCHANGE);
  Refresh(before, true);
  return S_OK;
}

HRESULT LineTextServices::OnTxInPlaceDeactivate() {
  in_place_active_ = false;
  // Capture is given back here because deactivation can interrupt a drag before the button comes
  // up.
  if (selecting_)
    host_->TxSetCapture(FALSE);
  selecting_ = false;
  return S_OK;
}

// Like every other change of the text, TxSetText notifies only when the event mask asks for
// EN_CHANGE and the text really changed; the host's initial text, set before any mask, does not.
HRESULT LineTextServices::TxSetText(LPCWSTR text) {
  ViewState before = Capture();
  SetText(text ? std::wstring(text) : std::wstring());
  Refresh(before, false);
  return S_OK;
}

HRESULT LineTextServices::TxGetNaturalSize(DWORD,
                                           HDC,
                                           HDC,
                                           DVTARGETDEVICE*,
                                           DWORD mode,
                                           const SIZEL*,
                                           LONG* width,
                                           LONG* height) {
  if (!width || !height)
    return E_INVALIDARG;
  // The width is written only for fit-to-content; in other modes the caller's value stays, while
  // the height is set in each mode.
  if (mode == TXTNS_FITTOCONTENT)
    *width = ContentWidth();
  *height = Layout().height();
  return S_OK;
}

HRESULT LineTextServices::OnTxPropertyBitsChange(DWORD mask, DWORD bits) {
  ViewState before = Capture();
  // This must come before the merge below, because it overwrites all the stored bits. With stored
  // bits 0110, mask 0011 and new bits 0001, the merge keeps 0100, adds 0001 and yields 0101.
  ReadProperties(mask);
  // The bits given are the new values of the properties named; the host's own answer may lag.
  property_bits_ = (property_bits_ & ~mask) | (bits & mask);
  // Bits such as the password one change what the layout shows, and ReadProperties drops the
  // layout only for a character format change.
  ResetLayout();
  Refresh(before, true);
  return S_OK;
}

void LineTextServices::ReadProperties(DWORD mask) {
  ReadPropertyBits();
  if (mask & TXTBIT_CHARFORMATCHANGE)
    ReadCharFormat();
  if (mask & TXTBIT_PARAFORMATCHANGE)
    ReadParaFormat();
  if (mask & TXTBIT_MAXLENGTHCHANGE)
    ReadMaxLength();
}

// If the host fails to answer, the bits held so far stay in force.
void LineTextServices::ReadPropertyBits() {
  DWORD bits = 0;
  if (SUCCEEDED(host_->TxGetPropertyBits(kEveryProperty, &bits)))
    property_bits_ = bits;
}

void LineTextServices::ReadCharFormat() {
  const CHARFORMAT2W* format = nullptr;
  if (FAILED(host_->TxGetCharFormat(&format)))
    format = nullptr;
  // The resolution comes first because the style is computed from it.
  dpi_ = HostDpi();
  style_ = StyleFromCharFormat(format, dpi_);
  ResetLayout();
}

void LineTextServices::ReadParaFormat() {
  const PARAFORMAT2* format = nullptr;
  // Left is set up front, so a failed call, a null format or one without a valid alignment falls
  // back to it rather than keeping the old alignment.
  alignment_ = PFA_LEFT;
  if (FAILED(host_->TxGetParaFormat(&format)) || !format || !(format->dwMask & PFM_ALIGNMENT))
    return;
  if (format->wAlignment == PFA_RIGHT || format->wAlignment == PFA_CENTER)
    alignment_ = format->wAlignment;
}

void LineTextServices::ReadMaxLength() {
  DWORD length = kDefaultMaxLength;
  if (FAILED(host_->TxGetMaxLength(&length)))
    length = kDefaultMaxLength;
  max_length_ = length;
}

int LineTextServices::HostDpi() const {
  HDC dc = host_->TxGetDC();
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc)
    host_->TxReleaseDC(dc);
  return dpi > 0 ? dpi : kDefaultDpi;
}

// Builds the layout on first use after a reset; the reference is good until the next
// ResetLayout(). A masked line gets as many bullets as line_.length(), so caret positions in the
// text also fit the bullets.
const LineLayout& LineTextServices::Layout() {
  if (!layout_) {
    bool masked = HasBit(TXTBIT_USEPASSWORD);
    std::wstring shown = masked ? std::wstring(line_.length(), kPasswordBullet) : line_.text();
    layout_ = std::make_unique<LineLayout>(shown, style_);
  }
  return *layout_;
}

RECT LineTextServices::TextRect(const RECT& outer) const {
  RECT inset{0, 0, 0, 0};
  if (FAILED(host_->TxGetViewInset(&inset)))
    return outer;
  // Each edge is truncated to whole pixels on its own: an inset of 127 at 96 dpi is 4.8, so 4.
  return RECT{outer.left + HimetricToPixels(inset.left, dpi_),
              outer.top + HimetricToPixels(inset.top, dpi_),
              outer.right - HimetricToPixels(inset.right, dpi_),
              outer.bottom - HimetricToPixels(inset.bottom, dpi_)};
}

RECT LineTextServices::ClientTextRect() const {
  RECT client{0, 0, 0, 0};
  if (FAILED(host_->TxGetClientRect(&client)))
    client = RECT{0, 0, 0, 0};
  return TextRect(client);
}

int LineTextServices::CaretWidth() const {
  // 144 dpi is 150% of the 96 dpi default; from there on a one-pixel caret is doubled.
  return dpi_ >= 144 ? 2 : 1;
}

// The text and, after it, room for the caret.
int LineTextServices::ContentWidth() {
  return static_cast<int>(std::ceil(Layout().width())) + CaretWidth();
}

// Alignment applies only while the content fits. With 200 pixels for 150 of content, centring
// shifts the line by 25 and right alignment by 50; a wider line starts at the left edge and is
// moved by scroll_ alone.
double LineTextServices::LineLeft(const RECT& rect) {
  int free = Width(rect) - ContentWidth();
  int offset = 0;
  if (free > 0 && alignment_ == PFA_RIGHT)
    offset = free;
  else if (free > 0 && alignment_ == PFA_CENTER)
    offset = free / 2;
  return rect.left + offset - scroll_;
}

size_t LineTextServices::CaretAt(POINT point) {
  return Layout().HitTest(point.x - LineLeft(ClientTextRect())).caret;
}

void LineTextServices::ScrollToCaret() {
  int width = Width(ClientTextRect());
  double caret = Layout().CaretX(line_.active());
  if (caret < scroll_)
    scroll_ = static_cast<int>(std::floor(caret));
  if (caret + CaretWidth() > scroll_ + width)
    scroll_ = static_cast<int>(std::ceil(caret)) + CaretWidth() - width;
  ClampScroll();
}

void LineTextServices::ClampScroll() {
  // The floor of zero keeps the range valid for std::clamp when the content is narrower than the
  // view; 150 in 100 allows 0 to 50.
  int most = std::max(ContentWidth() - Width(ClientTextRect()), 0);
  scroll_ = std::clamp(scroll_, 0, most);
}

LineTextServices::ViewState LineTextServices::Capture() const {
  return ViewState{text_version_, line_.anchor(), line_.active(), scroll_, focused_};
}

void LineTextServices::Refresh(const ViewState& before, bool geometry_changed) {
  ViewState now = Capture();
  bool caret_moved = now.text_version != before.text_version || now.anchor != before.anchor ||
                     now.active != before.active;
  // A change of scroll_ alone does not pull the view back to the caret, so scrolling away from it
  // holds.
  if (caret_moved || geometry_changed)
    ScrollToCaret();
  // Captured again because ScrollToCaret may have moved scroll_, which calls for repainting too.
  now = Capture();
  if (now == before && !geometry_changed)
    return;
  host_->TxInvalidateRect(nullptr, FALSE);
  if (focused_)
    ReportCaret();
  // Kept last: the host may re-enter from here, and by now the scroll, caret and invalidation are
  // settled.
  if (now.text_version != before.text_version && (event_mask_ & ENM_CHANGE))
    host_->TxNotify(EN_CHANGE, nullptr);
}

void LineTextServices::ReportCaret() {
  const LineLayout& line = Layout();
  RECT rect = ClientTextRect();
  double x = LineLeft(rect) + line.CaretX(line_.active());
  host_->TxCreateCaret(nullptr, CaretWidth(), line.height());
  host_->TxSetCaretPos(static_cast<INT>(std::lround(x)), rect.top);
  // A selection hides the caret. Comparing with caret_shown_ sends a show or hide only on a
  // change, so repeated refreshes do not pile up unbalanced calls.
  bool show = !line_.HasSelection();
  if (show != caret_shown_)
    host_->TxShowCaret(show ? TRUE : FALSE);
  caret_shown_ = show;
}

void LineTextServices::HideCaret() {
  if (caret_shown_)
    host_->TxShowCaret(FALSE);
  caret_shown_ = false;
}

HRESULT CreateTextServices(IUnknown* outer, ITextHost* host, IUnknown** result) {
  if (!result)
    return E_POINTER;
  *result = nullptr;
  if (!host)
    return E_INVALIDARG;
  // The engine is never part of an aggregate.
  if (outer)
    return E_NOTIMPL;
  *result = new LineTextServices(host);
  return S_OK;
}
