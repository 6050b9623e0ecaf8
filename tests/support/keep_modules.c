/* Preloaded into the tests under the sanitizers: shared modules are never
 * unloaded, so that what Allegro's and Mesa's modules keep for the life of
 * the process stays reachable through their globals at exit, and every leak
 * LeakSanitizer reports can be traced to a named library. */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
