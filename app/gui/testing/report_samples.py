# Start-up smoke test of reports: each of the program's samples is reported
# before it is solved and after, its default reports written as PDF files
# into the home folder; the program closes with 5 when every report was
# written, 1 otherwise. Under the sanitizers this runs the whole printed
# report: pictures, tables, pages and fonts.
import glob
import os
import traceback

MainFrame.setVerbose(0)
here = MainFrame.getScriptFolder()
samples = sorted(glob.glob(os.path.join(here, '..', '..', '..', 'data', 'samples', '*.kdp')))
out = os.path.join(os.environ.get('HOME', here), 'reports')
code = 5
try:
    assert samples, 'no samples found'
    os.makedirs(out, exist_ok=True)
    for sample in samples:
        name = os.path.splitext(os.path.basename(sample))[0]
        assert MainFrame.loadProject(sample), name + ': ' + MainFrame.getLastError()
        # Before the run: the tables and pictures the project gives, the
        # reason where results would stand.
        assert MainFrame.generateReport(), name + ': ' + MainFrame.getLastError()
        assert MainFrame.saveReport(os.path.join(out, name + ' unsimulated.pdf')), name + ': ' + MainFrame.getLastError()
        assert MainFrame.simulate(), name + ': ' + MainFrame.getLastError()
        assert MainFrame.generateReport(), name + ': ' + MainFrame.getLastError()
        pdf = os.path.join(out, name + '.pdf')
        assert MainFrame.saveReport(pdf), name + ': ' + MainFrame.getLastError()
        with open(pdf, 'rb') as f:
            assert f.read(5) == b'%PDF-', name + ': not a PDF file'
        print('report written:', pdf)
except Exception:
    traceback.print_exc()
    code = 1
MainFrame.close(code)
