// Resource table of the plug-in (cursors); filled in from the cursor files at build time.
