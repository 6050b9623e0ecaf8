// Samples from memory through a packfile of our own, and the DUMB music
// player with its polling interrupt.
#include "sound.h"

#include "datafile.h"
#include "log.h"

#include <aldumb.h>
#include <allegro.h>

#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// The memory packfile

static int memory_fclose(void *)
{
    return 0; // the bytes belong to whoever set the reader up
}

static int memory_getc(void *userdata)
{
    VorlMemoryReader *reader = (VorlMemoryReader *)userdata;
    if (reader->position >= reader->size)
        return EOF;
    return reader->data[reader->position++];
}

// Memory is read only, so only the byte just read can go back: the position
// steps back over it. Anything else cannot be pushed back and fails, rather
// than letting the next read return a byte the caller did not put there.
static int memory_ungetc(int c, void *userdata)
{
    VorlMemoryReader *reader = (VorlMemoryReader *)userdata;
    if (c < 0 || reader->position <= 0 || reader->position > reader->size ||
        reader->data[reader->position - 1] != (unsigned char)c)
        return EOF;
    reader->position--;
    return c;
}

static long memory_fread(void *p, long n, void *userdata)
{
    VorlMemoryReader *reader = (VorlMemoryReader *)userdata;
    long left = (long)reader->size - reader->position;
    if (n > left)
        n = left;
    if (n <= 0)
        return 0;
    memcpy(p, reader->data + reader->position, (size_t)n);
    reader->position += (int)n;
    return n;
}

static int memory_putc(int, void *)
{
    return 0;
}

static long memory_fwrite(const void *, long, void *)
{
    return 0;
}

// Seeks are relative and forward only, as Allegro's own pack_fseek. A
// backward offset is refused (it would lead reads in front of the block), and
// a seek past the end stops at the end.
static int memory_fseek(void *userdata, int offset)
{
    VorlMemoryReader *reader = (VorlMemoryReader *)userdata;
    if (offset < 0)
        return -1;
    if (offset > reader->size - reader->position)
        reader->position = reader->size;
    else
        reader->position += offset;
    return 0;
}

static int memory_feof(void *userdata)
{
    VorlMemoryReader *reader = (VorlMemoryReader *)userdata;
    return reader->position >= reader->size;
}

static int memory_ferror(void *)
{
    return 0;
}

static const PACKFILE_VTABLE memory_operations = {
    .pf_fclose = memory_fclose,
    .pf_getc = memory_getc,
    .pf_ungetc = memory_ungetc,
    .pf_fread = memory_fread,
    .pf_putc = memory_putc,
    .pf_fwrite = memory_fwrite,
    .pf_fseek = memory_fseek,
    .pf_feof = memory_feof,
    .pf_ferror = memory_ferror,
};

const PACKFILE_VTABLE *vorl_memory_packfile_vtable(void)
{
    return &memory_operations;
}

PACKFILE *vorl_memory_packfile_open(VorlMemoryReader *reader)
{
    return pack_fopen_vtable(&memory_operations, reader);
}

// ---------------------------------------------------------------------------
// Samples

// Decodes a wave file held in memory; none when the bytes are no wave.
static SAMPLE *sound_decode(const void *bytes, int size)
{
    VorlMemoryReader reader = {(const unsigned char *)bytes, 0, size};
    PACKFILE *file = vorl_memory_packfile_open(&reader);
    if (!file)
        return NULL;
    SAMPLE *sample = load_wav_pf(file);
    pack_fclose(file);
    return sample;
}

SAMPLE *vorl_sound_load(const char *name)
{
    vorl_log("vorl_sound_load %s..", name);
    SAMPLE *sample = NULL;
    int size = 0;
    void *bytes = vorl_datafile_read_entry(vorl_get_datafile(), name, &size);
    if (bytes) {
        sample = sound_decode(bytes, size);
        free(bytes); // the sample holds its own copy of the sound
        if (sample)
            vorl_log_append(" [memory %d] ", size);
    }
    if (!sample)
        sample = load_sample(name);
    vorl_log_append(sample ? "success.\n" : "failure.\n");
    return sample;
}

// Allegro's play_sample reads the sample before anything else, so a sample
// that failed to load must not reach it.
int vorl_sound_play(SAMPLE *sample, int volume, int pan, int frequency, int loop)
{
    if (!sample)
        return -1;
    return play_sample(sample, volume, pan, frequency, loop);
}

// ---------------------------------------------------------------------------
// Music

// The player's fixed settings: a mono stream of 4096-sample buffers at
// 48000 Hz, the module rendered at volume 2.0, the stream's voice at 180 of
// 255, refilled 100 times a second.
static const int MUSIC_CHANNELS = 1;
static const float MUSIC_VOLUME = 2.0f;
static const long MUSIC_BUFFER = 4096;
static const int MUSIC_FREQUENCY = 48000;
static const int MUSIC_VOICE_VOLUME = 180;
static const int MUSIC_POLL_PERIOD = 11931; // 1193181 / 100

static DUH *music_module;
// Read by the polling interrupt on the timer thread; only replaced while the
// interrupt is removed.
static AL_DUH_PLAYER *volatile music_player;
static int music_flag = 1;

static void music_poll(void)
{
    al_poll_duh(music_player);
}
END_OF_STATIC_FUNCTION(music_poll)

// aldumb.h keeps the player record opaque, but its stream's voice is needed to
// set the voice volume. These are the leading fields of DUMB 0.9.3's record;
// they are trusted only when they hold the values the player was started with
// and the stream's voice really plays the stream's sample.
struct MusicPlayerFields {
    int flags;
    long bufsize;
    int freq;
    AUDIOSTREAM *stream;
};

static int music_voice(AL_DUH_PLAYER *player)
{
    const MusicPlayerFields *fields = (const MusicPlayerFields *)player;
    AUDIOSTREAM *stream = fields->stream;
    if (fields->bufsize != MUSIC_BUFFER || fields->freq != MUSIC_FREQUENCY || !stream || !stream->samp ||
        stream->voice < 0 || voice_check(stream->voice) != stream->samp)
        return -1;
    return stream->voice;
}

int vorl_music_load(const char *name)
{
    vorl_log("vorl_music_load %s..", name);
    DUH *module = NULL;
    int size = 0;
    char *bytes = (char *)vorl_datafile_read_entry(vorl_get_datafile(), name, &size);
    if (bytes) {
        DUMBFILE *file = dumbfile_open_memory(bytes, size);
        if (file) {
            module = dumb_read_xm(file);
            dumbfile_close(file);
        }
        free(bytes); // the module keeps what it read
        if (module)
            vorl_log_append(" [memory %d] ", size);
    }
    if (!module) {
        static int registered;
        if (!registered) {
            dumb_register_stdfiles();
            registered = 1;
        }
        module = dumb_load_xm(name);
    }
    vorl_log_append(module ? "success.\n" : "failure.\n");
    if (module) {
        // A module loaded again replaces the first; a player of the old one
        // goes with it.
        remove_int(music_poll);
        if (music_player)
            al_stop_duh(music_player);
        music_player = NULL;
        if (music_module)
            unload_duh(music_module);
        music_module = module;
    }
    return module != NULL;
}

void vorl_music_read_flag(void)
{
    music_flag = get_config_int("audio", "music", 1) != 0;
}

void vorl_music_start(void)
{
    // Nothing may poll a player that is about to go.
    remove_int(music_poll);
    if (music_player)
        al_stop_duh(music_player);
    music_player = NULL;
    if (!music_module)
        return; // no module: the music stays silent
    AL_DUH_PLAYER *player =
        al_start_duh(music_module, MUSIC_CHANNELS, 0, MUSIC_VOLUME, MUSIC_BUFFER, MUSIC_FREQUENCY);
    if (!player) {
        vorl_log("vorl_music_start: no stream\n");
        return;
    }
    int voice = music_voice(player);
    if (voice >= 0)
        voice_set_volume(voice, MUSIC_VOICE_VOLUME);
    else
        vorl_log("vorl_music_start: the stream's voice is not where it was expected\n");
    // Paused before the first poll, so that music that is off never sounds.
    if (!music_flag)
        al_pause_duh(player);
    music_player = player;
    LOCK_VARIABLE(music_player);
    LOCK_FUNCTION(music_poll);
    install_int_ex(music_poll, MUSIC_POLL_PERIOD);
}

void vorl_music_apply(void)
{
    if (!music_player)
        return;
    if (music_flag)
        al_resume_duh(music_player);
    else
        al_pause_duh(music_player);
}

void vorl_music_set_flag(int on)
{
    music_flag = on != 0;
    set_config_int("audio", "music", music_flag);
}

void vorl_music_toggle(void)
{
    vorl_music_set_flag(!music_flag);
    vorl_music_apply();
}

int vorl_music_get_flag(void)
{
    return music_flag;
}

int vorl_music_is_loaded(void)
{
    return music_module != NULL;
}
