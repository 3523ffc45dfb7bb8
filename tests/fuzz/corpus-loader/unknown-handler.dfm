object Form1: TForm1
  object Timer1: TTimer
    OnTimer = Timer9Timer
  end
end
