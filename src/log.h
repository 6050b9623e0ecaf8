// The log file and the single path for unrecoverable errors.
//
// Every message opens the log file, appends and closes it again, so the log is
// complete even when the program dies. Fatal errors go to an installable
// handler and end the process; they are not logged.
#pragma once

// Writing
void vorl_log(const char *format, ...) __attribute__((format(printf, 1, 2)));        // time stamp + text
void vorl_log_append(const char *format, ...) __attribute__((format(printf, 1, 2))); // text only, finishes a line

// Choosing the file
void vorl_log_new(const char *base, int numbered); // "%s.log", or the first free "%s%04d.log"; writes the header
void vorl_log_set_file(const char *name);          // use this file, emptied
void vorl_log_set_name(const char *name);          // use this file, appending to what it holds
const char *vorl_log_get_name(void);               // the current file name, or none
void vorl_log_time_stamp(long seconds, char *buffer, int size); // "2007/01/05 09:04:05.000000 " in UTC

// Fatal errors
[[noreturn]] void vorl_fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));
typedef int (*VorlErrorHandler)(const char *message);
void vorl_set_error_handler(VorlErrorHandler handler);
VorlErrorHandler vorl_get_error_handler(void);
int vorl_default_error_handler(const char *message); // "%s\n" on standard error, returns 1
