#include "WicPreview.h"

#include <wincodec.h>

#include <new>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "ComPointer.h"
#include "SystemMessage.h"
#include "formats/FileKind.h"
#include "io/FileError.h"
#include "io/RegularFile.h"
#include "winshell/ResourceIds.h"

namespace {

struct WicFailure : std::runtime_error {
  WicFailure(HRESULT failed, const std::string& text) : std::runtime_error(text), code(failed) {}
  HRESULT code;
};

// WIC's own codes have no text in the system's message table.
std::string wicMessage(HRESULT code) {
  switch (code) {
    case WINCODEC_ERR_COMPONENTNOTFOUND:
    case WINCODEC_ERR_UNKNOWNIMAGEFORMAT:
      return "Windows has no reader for pictures of this kind";
    case WINCODEC_ERR_BADHEADER:
    case WINCODEC_ERR_BADIMAGE:
    case WINCODEC_ERR_BADSTREAMDATA:
    case WINCODEC_ERR_STREAMREAD:
    case WINCODEC_ERR_FRAMEMISSING:
      return "the picture is damaged or cut short";
    case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT:
    case WINCODEC_ERR_UNSUPPORTEDOPERATION:
      return "Windows cannot read this kind of picture";
    default:
      return systemMessage(code);
  }
}

void check(HRESULT result) {
  if (FAILED(result)) throw WicFailure(result, wicMessage(result));
}

// What a file Windows finds no reader for holds, judged by its first bytes,
// as the core words it ("a text file"); the bare reason for a picture.
std::string unreadablePicture(const WicFailure& failure, const std::string& bytes) {
  if (failure.code != WINCODEC_ERR_COMPONENTNOTFOUND && failure.code != WINCODEC_ERR_UNKNOWNIMAGEFORMAT) {
    return failure.what();
  }
  return "it is " + describeContent(std::string_view(bytes).substr(0, kSniffedBytes)) + ", which " +
         "Windows cannot show as a picture";
}

ComPointer<IWICImagingFactory> imagingFactory() {
  ComPointer<IWICImagingFactory> factory;
  check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<void**>(factory.receive())));
  return factory;
}

// The picture scaled to width x height, proportions ignored, as a bitmap the
// preview can show.
HBITMAP stretched(IWICImagingFactory& factory, IWICBitmapSource& picture, int width, int height) {
  ComPointer<IWICBitmapScaler> scaler;
  check(factory.CreateBitmapScaler(scaler.receive()));
  check(scaler->Initialize(&picture, static_cast<UINT>(width), static_cast<UINT>(height),
                           WICBitmapInterpolationModeFant));
  ComPointer<IWICFormatConverter> converter;
  check(factory.CreateFormatConverter(converter.receive()));
  check(converter->Initialize(scaler.get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                              WICBitmapPaletteTypeCustom));
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // top row first, as the converter writes them
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 24;
  format.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr) {
    const HRESULT failed = HRESULT_FROM_WIN32(GetLastError());
    throw WicFailure(failed, systemMessage(failed));
  }
  const UINT stride = (static_cast<UINT>(width) * 3 + 3) / 4 * 4;
  const HRESULT copied =
      converter->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height), static_cast<BYTE*>(pixels));
  if (FAILED(copied)) {
    DeleteObject(bitmap);
    check(copied);
  }
  return bitmap;
}

SIZE sizeOf(HWND control) {
  RECT area{};
  GetClientRect(control, &area);
  return {area.right - area.left, area.bottom - area.top};
}

std::string wholeFile(const Descriptor& file) {
  std::string bytes(fileSize(file), '\0');
  bytes.resize(readFully(file, bytes));
  return bytes;
}

}  // namespace

WicPreview::~WicPreview() {
  if (shown_ != nullptr) DeleteObject(shown_);
}

std::optional<std::string> WicPreview::showPicture(const std::string& path) {
  const auto failed = [&](const std::string& reason) {
    return "Could not show the screenshot \"" + path + "\": " + reason + ".";
  };
  // The picture is read from the file the core opened and checked, so a
  // device or a pipe never holds the window up.
  auto opened = tryOpenRegularFile(path);
  if (const auto* problem = std::get_if<std::string>(&opened)) return failed(*problem);
  std::string bytes;
  try {
    bytes = wholeFile(std::get<Descriptor>(opened));
    const ComPointer<IWICImagingFactory> factory = imagingFactory();
    ComPointer<IWICStream> stream;
    check(factory->CreateStream(stream.receive()));
    check(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                       static_cast<DWORD>(bytes.size())));
    // Any picture the system can read is welcome, whatever its file is called.
    ComPointer<IWICBitmapDecoder> decoder;
    check(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.receive()));
    ComPointer<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, frame.receive()));
    const SIZE size = sizeOf(image_);
    show(stretched(*factory.get(), *frame.get(), size.cx, size.cy));
    return std::nullopt;
  } catch (const WicFailure& failure) {
    return failed(unreadablePicture(failure, bytes));
  } catch (const FileError& failure) {
    return failed(failure.what());
  } catch (const std::bad_alloc&) {
    return failed("there is not enough memory for it");
  }
}

void WicPreview::showPlaceholder() {
  const auto placeholder = static_cast<HBITMAP>(LoadImageW(
      GetModuleHandleW(nullptr), MAKEINTRESOURCEW(CW_PLACEHOLDER_PICTURE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (placeholder == nullptr) return;
  try {
    const ComPointer<IWICImagingFactory> factory = imagingFactory();
    ComPointer<IWICBitmap> picture;
    check(factory->CreateBitmapFromHBITMAP(placeholder, nullptr, WICBitmapIgnoreAlpha, picture.receive()));
    const SIZE size = sizeOf(image_);
    show(stretched(*factory.get(), *picture.get(), size.cx, size.cy));
  } catch (const WicFailure&) {
    // The picture built into the program cannot fail to load but for lack of memory: the preview stays as it was.
  }
  DeleteObject(placeholder);
}

void WicPreview::show(HBITMAP picture) {
  SendMessageW(image_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
  if (shown_ != nullptr) DeleteObject(shown_);
  shown_ = picture;
}
