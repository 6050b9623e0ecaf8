// The log file, written one message at a time, and the fatal-error path.
#include "log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

static char *log_name;
static char fatal_message[1024];
static VorlErrorHandler error_handler;

static void log_rename(const char *name)
{
    free(log_name);
    log_name = strdup(name);
}

void vorl_log_new(const char *base, int numbered)
{
    // The base plus at most nine characters: "%04d" and ".log" (and the NUL).
    size_t size = strlen(base) + 10;
    char *name = (char *)malloc(size);
    if (!numbered) {
        snprintf(name, size, "%s.log", base);
    } else {
        for (int n = 0;; n++) {
            snprintf(name, size, "%s%04d.log", base, n);
            FILE *existing = fopen(name, "r");
            if (!existing)
                break;
            fclose(existing);
        }
    }
    free(log_name);
    log_name = name;

    FILE *file = fopen(log_name, "w");
    if (!file)
        return;
    fputs("******* new log *******\n", file);
    fclose(file);
}

void vorl_log_set_file(const char *name)
{
    log_rename(name);
    FILE *file = fopen(log_name, "w");
    if (file)
        fclose(file);
}

void vorl_log_set_name(const char *name)
{
    log_rename(name);
}

const char *vorl_log_get_name(void)
{
    return log_name;
}

void vorl_log_time_stamp(long seconds, char *buffer, int size)
{
    time_t when = (time_t)seconds;
    struct tm utc;
    gmtime_r(&when, &utc);
    // The clock is read in whole seconds; the fraction is always zero.
    snprintf(buffer, size, "%04d/%02d/%02d %02d:%02d:%02d.%06ld ", utc.tm_year + 1900, utc.tm_mon + 1,
             utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, 0L);
}

static void log_write(int stamped, const char *format, va_list args)
{
    if (!log_name)
        vorl_log_new("vorl", 0);
    FILE *file = fopen(log_name, "a");
    if (!file)
        return;
    if (stamped) {
        char stamp[64];
        vorl_log_time_stamp((long)time(NULL), stamp, sizeof stamp);
        fputs(stamp, file);
    }
    vfprintf(file, format, args);
    fclose(file);
}

void vorl_log(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    log_write(1, format, args);
    va_end(args);
}

void vorl_log_append(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    log_write(0, format, args);
    va_end(args);
}

int vorl_default_error_handler(const char *message)
{
    fprintf(stderr, "%s\n", message);
    return 1;
}

void vorl_set_error_handler(VorlErrorHandler handler)
{
    error_handler = handler;
}

VorlErrorHandler vorl_get_error_handler(void)
{
    return error_handler;
}

void vorl_fatal(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(fatal_message, sizeof fatal_message, format, args);
    va_end(args);
    // A handler that returns zero (or none at all) still cannot make the
    // caller's situation recoverable: the process ends either way.
    if (error_handler)
        error_handler(fatal_message);
    else
        vorl_default_error_handler(fatal_message);
    abort();
}
