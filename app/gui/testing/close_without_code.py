# Start-up smoke test: closing without a code leaves the exit code 0.
MainFrame.setVerbose(False)
MainFrame.close()
