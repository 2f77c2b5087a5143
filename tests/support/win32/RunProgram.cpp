#include <windows.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "support/RunProgram.h"
#include "io/WindowsText.h"
#include "support/WindowsFailure.h"
#include "text/CommandLineArgument.h"

namespace {

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Handle() { close(); }
  HANDLE get() const { return handle_; }
  void close() {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

SECURITY_ATTRIBUTES inheritable() {
  return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
}

// The child inherits one end; the test's end stays out of every child.
struct Pipe {
  explicit Pipe(bool childReads) {
    SECURITY_ATTRIBUTES attributes = inheritable();
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &attributes, 0)) failWithLastError("could not make a pipe");
    read = Handle(readEnd);
    write = Handle(writeEnd);
    SetHandleInformation(childReads ? write.get() : read.get(), HANDLE_FLAG_INHERIT, 0);
  }
  Handle read, write;
};

Handle nullInput() {
  SECURITY_ATTRIBUTES attributes = inheritable();
  Handle input(
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, OPEN_EXISTING, 0, nullptr));
  if (input.get() == nullptr) failWithLastError("could not open NUL");
  return input;
}

// The program's own name is read up to its closing quote, with no escapes; a
// Windows path holds no quote.
std::wstring commandLine(const ProgramCall& call) {
  std::wstring line = L"\"" + wideText(call.program) + L"\"";
  for (const std::string& argument : call.arguments) line += L" " + wideText(quotedCommandLineArgument(argument));
  return line;
}

// Windows compares variable names without case, and wants the block sorted so.
struct NameOrder {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_LESS_THAN;
  }
};

// The test's environment with the call's variables set over it, as the block
// CreateProcessW takes: each "name=value" ends with a NUL, the block with another.
std::wstring environmentBlock(const std::map<std::string, std::string>& changes) {
  std::map<std::wstring, std::wstring, NameOrder> variables;
  wchar_t* const block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    // Names such as "=C:" (a drive's working folder) start with the '='.
    const std::wstring_view variable(entry);
    const std::size_t equals = variable.find(L'=', 1);
    if (equals != std::wstring_view::npos) {
      variables[std::wstring(variable.substr(0, equals))] = std::wstring(variable.substr(equals + 1));
    }
  }
  FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : changes) variables[wideText(name)] = wideText(value);
  std::wstring joined;
  for (const auto& [name, value] : variables) joined += name + L"=" + value + L'\0';
  return joined + L'\0';
}

// Only the three standard handles reach the child, so a program another
// thread starts meanwhile cannot hold this one's pipes open.
class InheritedHandles {
 public:
  explicit InheritedHandles(const std::array<HANDLE, 3>& handles) : handles_(handles) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    if (!InitializeProcThreadAttributeList(list(), 1, 0, &size) ||
        !UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   sizeof(HANDLE) * handles_.size(), nullptr, nullptr)) {
      failWithLastError("could not list the handles a child inherits");
    }
  }
  ~InheritedHandles() { DeleteProcThreadAttributeList(list()); }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()); }

 private:
  std::array<HANDLE, 3> handles_;
  std::string storage_;
};

void readAll(const Handle& from, std::string& to) {
  std::array<char, 65536> buffer{};
  DWORD got = 0;
  while (ReadFile(from.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
    to.append(buffer.data(), got);
  }
}

// Stops early when the program closes its input: it has taken all it wants.
void writeAll(Handle& to, std::string_view bytes) {
  DWORD written = 0;
  while (!bytes.empty() &&
         WriteFile(to.get(), bytes.data(), static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 65536)), &written,
                   nullptr)) {
    bytes.remove_prefix(written);
  }
  to.close();
}

}  // namespace

ProgramRun runProgram(const ProgramCall& call) {
  Pipe out(false);
  Pipe err(false);
  std::optional<Pipe> in;
  Handle childInput;
  if (call.input) {
    in.emplace(true);
    childInput = std::move(in->read);
  } else {
    childInput = nullInput();
  }

  InheritedHandles inherited({childInput.get(), out.write.get(), err.write.get()});
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = childInput.get();
  startup.StartupInfo.hStdOutput = out.write.get();
  startup.StartupInfo.hStdError = err.write.get();
  startup.lpAttributeList = inherited.list();
  std::wstring line = commandLine(call);
  std::wstring environment = environmentBlock(call.environment);
  const std::wstring folder = wideText(call.workingFolder);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                      EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                      folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &process)) {
    failWithLastError("could not run " + describedCall(call));
  }
  const Handle child(process.hProcess);
  CloseHandle(process.hThread);
  // The child's ends are the child's: the pipes end when it does.
  childInput.close();
  out.write.close();
  err.write.close();

  // Anonymous pipes cannot be waited on together: each gets a thread of its own.
  ProgramRun run;
  std::thread errors([&] { readAll(err.read, run.err); });
  std::thread feeding([&] {
    if (in) writeAll(in->write, *call.input);
  });
  readAll(out.read, run.out);
  errors.join();
  feeding.join();
  WaitForSingleObject(child.get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.get(), &code);
  // A crash ends the program with an error status of the system's (0xC0000005 and the like).
  run.status = (code & 0xF0000000u) == 0xC0000000u ? -1 : static_cast<int>(code);
  return run;
}
