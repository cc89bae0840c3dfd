/*
 * Sets up the text engine for a rich edit and answers its queries from stored state. Init fills
 * the formats, flags and limits before it creates the engine, which may query the host while it is
 * being made. Later changes to the font or rectangle are stored first and then announced through
 * OnTxPropertyBitsChange, so the engine can fetch the new values through the TxGet methods. The
 * engine reference taken at creation is given back in the destructor.
 */
#include "ui/controls/txt_win_host.h"

#include "platform/win32/arithmetic_api.h"
#include "platform/win32/system_colors_api.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/rich_edit_char_format.h"

namespace ui {

namespace {

// Tab stops are in twips, 1440 to the inch, so this is half an inch.
constexpr LONG kDefaultTabStop = 720;
constexpr int kHimetricPerInch = 2540;
// The style bits TxGetScrollBars may report; others, such as alignment or read-only, are masked
// out.
constexpr DWORD kScrollBarStyleMask =
    WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL;

// Shared by all hosts and read when an engine is created, so a change does not affect engines that
// exist already.
TextServicesFactory text_services_factory = CreateTextServices;

int Width(const RECT& rect) {
  return rect.right - rect.left;
}

int Height(const RECT& rect) {
  return rect.bottom - rect.top;
}

}  // namespace

CTxtWinHost::CTxtWinHost() = default;

CTxtWinHost::~CTxtWinHost() {
  // Null when Init failed before an engine was made.
  if (!text_services_)
    return;
  text_services_->OnTxInPlaceDeactivate();
  text_services_->Release();
}

void CTxtWinHost::SetTextServicesFactory(TextServicesFactory factory) {
  text_services_factory = factory ? factory : CreateTextServices;
}

bool CTxtWinHost::Init(RichEdit* owner, const TextHostCreation* creation) {
  owner_ = owner;
  // The owner's reference is counted before the engine exists; otherwise a paired AddRef and
  // Release during creation would bring the count to zero and delete the host.
  reference_count_ = 1;
  character_format_ = {};
  if (FAILED(owner_->InitDefaultCharFormat(&character_format_)))
    return false;
  InitParaFormat(creation);
  SetHostFlag(kFlagInPlaceActive, true);
  if (!CreateTextServicesObject())
    return false;
  if (creation && creation->text && FAILED(text_services_->TxSetText(creation->text)))
    return false;
  return true;
}

void CTxtWinHost::InitParaFormat(const TextHostCreation* creation) {
  paragraph_format_ = {};
  paragraph_format_.cbSize = sizeof(PARAFORMAT2);
  paragraph_format_.dwMask = PFM_ALL;
  paragraph_format_.wAlignment = PFA_LEFT;
  paragraph_format_.cTabCount = 1;
  paragraph_format_.rgxTabs[0] = kDefaultTabStop;
  style_ = ES_MULTILINE;
  SetHostFlag(kFlagRichText, owner_->IsRich());
  max_length_ = owner_->GetLimitText();
  if (!creation)
    return;
  // Replaces the multiline default entirely, so a caller that wants several lines must pass
  // ES_MULTILINE itself.
  style_ = creation->style;
  // Text wraps only when neither horizontal scrolling style is set. Without creation data this
  // point is not reached and the flag is not set.
  if (!(style_ & (WS_HSCROLL | ES_AUTOHSCROLL)))
    SetHostFlag(kFlagWordWrap, true);
  // Centring wins when both alignment bits are set.
  if (style_ & ES_CENTER)
    paragraph_format_.wAlignment = PFA_CENTER;
  else if (style_ & ES_RIGHT)
    paragraph_format_.wAlignment = PFA_RIGHT;
}

bool CTxtWinHost::CreateTextServicesObject() {
  IUnknown* object = nullptr;
  // A failed call that still hands back an object falls through to the release below, without
  // being queried.
  HRESULT created = text_services_factory(nullptr, this, &object);
  if (!object)
    return false;
  void* services = nullptr;
  HRESULT queried =
      SUCCEEDED(created) ? object->QueryInterface(IID_ITextServices, &services) : E_NOINTERFACE;
  // QueryInterface added a reference of its own, so the factory's is dropped whether or not the
  // query succeeded.
  object->Release();
  if (FAILED(queried) || !services)
    return false;
  text_services_ = static_cast<ITextServices*>(services);
  return true;
}

void CTxtWinHost::SetHostFlag(DWORD flag, bool on) {
  if (on)
    flags_ |= flag;
  else
    flags_ &= ~flag;
}

void CTxtWinHost::SetTextColor(COLORREF colour) {
  character_format_.crTextColor = colour;
}

void CTxtWinHost::SetFont(HFONT font) {
  LOGFONTW logfont;
  // A font that cannot be read leaves the character format as it was.
  if (!ReadLogFont(font, logfont))
    return;
  ApplyFontToCharFormat(logfont, owner_->GetVerticalDpi(), character_format_);
  if (text_services_)
    text_services_->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetClientRect(const RECT& rect) {
  client_rect_ = rect;
  // The extent is the same size in hundredths of a millimetre: 192 pixels at 96 dpi give 192 *
  // 2540 / 96 = 5080. Each axis uses its own dpi.
  extent_.cx = MulDiv(Width(rect), kHimetricPerInch, owner_->GetHorizontalDpi());
  extent_.cy = MulDiv(Height(rect), kHimetricPerInch, owner_->GetVerticalDpi());
  if (text_services_)
    text_services_->OnTxPropertyBitsChange(TXTBIT_VIEWINSETCHANGE, TXTBIT_VIEWINSETCHANGE);
}

void CTxtWinHost::GetControlRect(RECT* rect) {
  *rect = client_rect_;
  int alignment = owner_->GetVerticalAlignment();
  // Without an engine there is no text to measure, so the rectangle is returned unshifted.
  if (alignment == kVerAlignTop || !text_services_)
    return;
  SIZEL extent = {-1, -1};
  LONG width = Width(client_rect_);
  LONG height = 0;
  text_services_->TxGetNaturalSize(DVASPECT_CONTENT, owner_->GetWindowDC(), nullptr, nullptr,
                                   TXTNS_FITTOCONTENT, &extent, &width, &height);
  LONG free_height = Height(client_rect_) - height;
  // In a rectangle 100 high with text 40 high, 60 are free: centring shifts by 30, the remaining
  // case by 60. Top and bottom move together, so the height stays 100.
  LONG shift = alignment == kVerAlignCenter ? free_height / 2 : free_height;
  rect->top += shift;
  rect->bottom += shift;
}

HRESULT CTxtWinHost::QueryInterface(const GUID& iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (!(iid == IID_IUnknown) && !(iid == IID_ITextHost))
    return E_NOINTERFACE;
  // The caller receives a counted reference and must release it.
  AddRef();
  *object = static_cast<ITextHost*>(this);
  return S_OK;
}

ULONG CTxtWinHost::AddRef() {
  return ++reference_count_;
}

ULONG CTxtWinHost::Release() {
  // Copied to a local because no member may be read after the delete.
  ULONG count = --reference_count_;
  if (count == 0)
    delete this;
  return count;
}

HRESULT CTxtWinHost::TxGetClientRect(RECT* rect) {
  // The engine gets the rectangle already shifted for vertical alignment, not the stored
  // client_rect_.
  GetControlRect(rect);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetViewInset(RECT* inset) {
  *inset = {0, 0, 0, 0};
  return S_OK;
}

HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMAT2W** format) {
  *format = &character_format_;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT2** format) {
  *format = &paragraph_format_;
  return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int index) {
  return GetSysColor(index);
}

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* style) {
  *style = HasHostFlag(kFlagTransparent) ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* length) {
  *length = static_cast<DWORD>(max_length_);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* bars) {
  *bars = style_ & kScrollBarStyleMask;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(WCHAR* character) {
  *character = password_character_;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* position) {
  *position = accelerator_position_;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(SIZEL* extent) {
  *extent = extent_;
  return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMAT2W*) {
  // Accepted without storing anything; the host's own default format stays as it is.
  return S_OK;
}

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT2*) {
  return S_OK;
}

HRESULT CTxtWinHost::TxGetPropertyBits(DWORD mask, DWORD* bits) {
  DWORD result = 0;
  auto add = [&result](DWORD bit, bool on) { result |= on ? bit : 0; };
  add(TXTBIT_RICHTEXT, HasHostFlag(kFlagRichText));
  add(TXTBIT_MULTILINE, (style_ & ES_MULTILINE) != 0);
  add(TXTBIT_READONLY, (style_ & ES_READONLY) != 0);
  add(TXTBIT_USEPASSWORD, (style_ & ES_PASSWORD) != 0);
  // The style bit has the opposite sense: the selection is hidden unless ES_NOHIDESEL is set.
  add(TXTBIT_HIDESELECTION, !(style_ & ES_NOHIDESEL));
  add(TXTBIT_AUTOWORDSEL, HasHostFlag(kFlagAutoWordSelection));
  add(TXTBIT_WORDWRAP, HasHostFlag(kFlagWordWrap));
  add(TXTBIT_ALLOWBEEP, HasHostFlag(kFlagAllowBeep));
  add(TXTBIT_SAVESELECTION, HasHostFlag(kFlagSaveSelection));
  // Every paste road, not only Ctrl+V, stays digits-only.
  add(TXTBIT_DIGITSONLY, owner_ && owner_->IsDigitsOnly());
  *bits = result & mask;
  return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD code, void* data) {
  if (code == EN_REQUESTRESIZE && data) {
    const auto* request = static_cast<const REQRESIZE*>(data);
    RECT control;
    GetControlRect(&control);
    // The request's right and bottom serve as width and height. For a control at (10, 20), a
    // request of 200 by 50 gives the rectangle 10, 20, 210, 70.
    SetClientRect({control.left, control.top, control.left + request->rc.right,
                   control.top + request->rc.bottom});
  }
  if (owner_)
    owner_->OnTxNotify(code, data);
  return S_OK;
}

void* CTxtWinHost::TxImmGetContext() {
  // No input method context is handed out, so the release below has nothing to do.
  return nullptr;
}

void CTxtWinHost::TxImmReleaseContext(void*) {}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* width) {
  *width = selection_bar_width_;
  return S_OK;
}

}  // namespace ui
