// Sound: wave samples decoded from the data archive in memory, and the music
// module rendered by DUMB and streamed through Allegro.
//
// Samples are played with Allegro's play_sample (vorl_sound_play also takes a
// sample that failed to load, and plays nothing). The music has one player at
// a time, fed from a timer interrupt 100 times a second; the music flag (on
// or off) lives in the configuration file's section "audio", key "music".
#pragma once

struct SAMPLE;
struct PACKFILE;
struct PACKFILE_VTABLE;

// A packfile's view of a block of memory: read only, seeking forward only.
struct VorlMemoryReader {
    const unsigned char *data; // the bytes; the reader never frees them
    int position;              // next byte to read
    int size;                  // number of bytes
};

// Samples
const PACKFILE_VTABLE *vorl_memory_packfile_vtable(void); // the memory operations, in Allegro's slot order
PACKFILE *vorl_memory_packfile_open(VorlMemoryReader *reader); // pack_fclose frees the packfile, not the bytes
SAMPLE *vorl_sound_load(const char *name); // from the archive in memory, else the disk; none if neither has it
int vorl_sound_play(SAMPLE *sample, int volume, int pan, int frequency, int loop); // play_sample; none plays nothing (-1)

// Music
int vorl_music_load(const char *name); // the module, from the archive or the disk; 0 when neither has it
void vorl_music_read_flag(void);       // flag := ("audio", "music") of the configuration, default on
void vorl_music_start(void);           // a new player from the beginning; paused when the flag is off
void vorl_music_apply(void);           // resume or pause the player by the flag
void vorl_music_set_flag(int on);      // flag := on, stored in the configuration; the player is untouched
void vorl_music_toggle(void);          // invert the flag, store it, resume or pause
int vorl_music_get_flag(void);         // 1 on, 0 off
int vorl_music_is_loaded(void);        // 1 once a module has been loaded
