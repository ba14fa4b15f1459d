/*
 * Writes output through raw file descriptors and keeps the errno of what failed. OutputFile goes
 * from Open to one WriteAndClose; a failed write leaves the descriptor open, and the destructor
 * then closes the file and removes it if it is regular. DescriptorBuffer puts a stream in front of
 * a descriptor that it neither opens nor closes. Its destructor writes nothing, so the stream must
 * be flushed before the buffer goes and before Error is read.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// A file still open was never written whole: the run failed before or while
// writing it.
OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Fail(std::string& error, const char* what) {
  _Reason = errno;
  error = std::string(what) + " " + _Name + ": " + std::strerror(errno);
  return false;
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  if (path == "-") {
    _Name = "standard output";
    _Descriptor = STDOUT_FILENO;
    return true;
  }
  _Name = path;
  _Descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (_Descriptor < 0) return Fail(error, "cannot open");
  // A device or a pipe given as the output is never removed.
  struct stat status;
  _RegularFile = fstat(_Descriptor, &status) == 0 && S_ISREG(status.st_mode);
  return true;
}

void OutputFile::Abandon() {
  // Nothing is open at -1, and standard output is not this object's to close.
  if (_Descriptor <= STDOUT_FILENO) return;
  close(_Descriptor);
  _Descriptor = -1;
  if (_RegularFile) unlink(_Name.c_str());
}

bool OutputFile::WriteAndClose(const std::string& text, std::string& error) {
  // A write may take only a part: if 4 of 10 bytes go out, the next call starts at byte 4 with 6
  // left.
  for (size_t written = 0; written < text.size();) {
    const ssize_t done = write(_Descriptor, text.data() + written, text.size() - written);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;  // no progress and no reason given
    if (done <= 0) return Fail(error, "cannot write");
    written += static_cast<size_t>(done);
  }
  if (_Descriptor == STDOUT_FILENO) return true;
  const int descriptor = _Descriptor;
  _Descriptor = -1;
  return close(descriptor) == 0 || Fail(error, "cannot write");
}

bool DescriptorBuffer::Drain() {
  // After a failure the loop no longer runs, so later text is dropped and the first errno stays.
  for (char* at = pbase(); at < pptr() && _Error == 0;) {
    const ssize_t done = write(_Descriptor, at, static_cast<size_t>(pptr() - at));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0)
      _Error = done == 0 ? EIO : errno;
    else
      at += done;
  }
  setp(_Buffer, _Buffer + sizeof _Buffer);  // what failed is dropped
  return _Error == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  // Drain has just emptied the buffer, so there is room for the character; eof as `c` asks for a
  // flush alone.
  if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

int DescriptorBuffer::sync() { return Drain() ? 0 : -1; }
