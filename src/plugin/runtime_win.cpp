// What the module leaves out of the C++ runtime it carries within itself (it links the
// runtime statically, so every part the runtime pulls in adds to the file).
//
// The runtime's verbose terminate handler writes the demangled type of the exception to a
// console the host has not got, and brings the whole demangler along. The runtime's throw
// helpers build their exceptions around reference-counted strings of the old library
// interface, and bring a second string implementation along. Every entry point, window,
// timer and dialog procedure and every place that recovers from a library failure catches
// everything (catch (...)), so what matters is that the helpers throw, not what.
//
// The text type's code is made here from the library's headers rather than taken from the
// runtime: the runtime's copy is one object whose unwind tables name every member of the
// string, so that the link keeps all of them (about 30 KB) where the module calls a few.
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

template class std::basic_string<char>;

namespace {

// A failure the library reports with a message (a position out of range, a length above
// the limit and the like), thrown without copying the message.
class LibraryFailure : public std::exception {
 public:
  explicit LibraryFailure(const char* message) : message_(message ? message : "") {}
  const char* what() const noexcept override { return message_; }

 private:
  const char* message_;
};

}  // namespace

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx

namespace std {

void __throw_bad_alloc() {
  throw bad_alloc();
}
void __throw_bad_array_new_length() {
  throw bad_array_new_length();
}
void __throw_bad_cast() {
  throw bad_cast();
}
void __throw_bad_typeid() {
  throw bad_typeid();
}
void __throw_bad_exception() {
  throw bad_exception();
}
void __throw_logic_error(const char* message) {
  throw LibraryFailure(message);
}
void __throw_domain_error(const char* message) {
  throw LibraryFailure(message);
}
void __throw_invalid_argument(const char* message) {
  throw LibraryFailure(message);
}
void __throw_length_error(const char* message) {
  throw LibraryFailure(message);
}
void __throw_out_of_range(const char* message) {
  throw LibraryFailure(message);
}
void __throw_out_of_range_fmt(const char* format, ...) {
  throw LibraryFailure(format);
}
void __throw_runtime_error(const char* message) {
  throw LibraryFailure(message);
}
void __throw_range_error(const char* message) {
  throw LibraryFailure(message);
}
void __throw_overflow_error(const char* message) {
  throw LibraryFailure(message);
}
void __throw_underflow_error(const char* message) {
  throw LibraryFailure(message);
}

}  // namespace std
