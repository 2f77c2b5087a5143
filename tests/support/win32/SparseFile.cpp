/*
 * Gives a file the requested length without writing its bytes, by marking it sparse before moving
 * its end.
 */
#include <windows.h>
#include <winioctl.h>

#include <memory>

#include "support/SparseFile.h"
#include "io/WindowsText.h"
#include "support/WindowsFailure.h"

// Without the sparse mark, NTFS would set aside disk for the whole length.
void resizeSparse(const std::string& path, std::uint64_t size) {
  // OPEN_ALWAYS creates a missing file and keeps an existing file's contents.
  const HANDLE handle = ::CreateFileW(wideText(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failWithLastError("could not open \"" + path + "\"");
  }
  // The unique_ptr closes the handle on every exit, including the throw below, which has already
  // read the error by then.
  const std::unique_ptr<void, decltype(&::CloseHandle)> file(handle, ::CloseHandle);
  DWORD returned = 0;
  LARGE_INTEGER end;
  // SetEndOfFile cuts or extends the file at the file pointer, so the pointer is first moved size
  // bytes from the start.
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!::DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) ||
      !::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle)) {
    failWithLastError("could not resize \"" + path + "\"");
  }
}
